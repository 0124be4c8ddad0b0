#pragma once

#include <QObject>

#include <functional>

class PickerState;
class QAction;
class QString;

// The capture method's items and the captions that show the capture hotkey: 热键取色 and 调色盘拖动取色 choose
// the method; 热键设置(...) shows the hotkey's text, and so does the capture hint of the menu bar unless the drag
// method is chosen (the keys the desktop says trigger it, where it said some). Both mark a combination that is
// not in force as not available. They follow the state.
class CaptureMethodMenu : public QObject {
    Q_OBJECT

public:
    struct Items {
        QAction* hotkeyMethod; // Mhotkey
        QAction* dragMethod; // MDrag
        QAction* hotkeySettings; // MSethotkey
        QAction* hint; // Minfo
    };
    // The state and the items outlive the part; `sampleDue` is called after a choice of the method, so that
    // the live view samples again.
    CaptureMethodMenu(PickerState& state, Items items, std::function<void()> sampleDue, QObject* parent);

    // Checks the item of the state's method.
    void showCaptureMethod();
    // Shows `text` as the hotkey's in the captions.
    void showHotkeyText(const QString& text);

private:
    void MhotkeyClick(QAction* Sender);

    PickerState& m_state;
    Items m_items;
    std::function<void()> m_sampleDue;
};
