#pragma once

#include "core/capture/ShortCut.h"

#include <QLineEdit>

class QFocusEvent;
class QKeyEvent;

// The hotkey input field: takes the key combination that the user presses as a shortcut value and shows
// it as text ("Shift+Ctrl+K"). A key alone, or with Shift alone, gets Alt added; while modifiers are held
// without a key the field shows them ("Ctrl+"). Tab and Shift+Tab move the focus as in any dialog; every
// other key belongs to the field, Enter and Esc included, and the window's shortcuts do not see it. Keys
// without a name (ShortCut::KeyName, asking the keyboard of setKeyboard()) and combinations with the Super key leave
// the value as it was, so the text always shows the value.
class HotKeyField : public QLineEdit {
    Q_OBJECT

public:
    explicit HotKeyField(QWidget* parent = nullptr);

    // Which of the keys named only while the keyboard has them it has; none until set.
    void setKeyboard(ShortCut::KeyboardHasKey keyboard);

    ShortCut::TShortCut hotKey() const { return m_hotKey; }
    // Takes `hotKey` as it is (the rules apply to what the user presses) and shows it; 0 shows nothing.
    void setHotKey(ShortCut::TShortCut hotKey);
    // Takes a combination pressed while the field had the focus that a grab took before the field saw it,
    // as if the field had seen it (the rules apply, hotKeyChanged() follows).
    void takeGrabbedPress(ShortCut::TShortCut pressed);

Q_SIGNALS:
    // The user pressed a combination; setHotKey() does not emit it.
    void hotKeyChanged(ShortCut::TShortCut hotKey);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showHeldModifiers(ShortCut::TShiftState held);
    void showHotKey();

    ShortCut::TShortCut m_hotKey = 0;
    ShortCut::KeyboardHasKey m_keyboard;
};
