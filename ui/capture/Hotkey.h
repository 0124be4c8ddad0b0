#pragma once

#include "core/capture/ShortCut.h"

#include <QDialog>

namespace Platform {
class WindowManagerHints;
}

class FramelessFrame;
class HotkeySetting;
class HotKeyField;
class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;

// A hotkey dialog: "热键设置" for the capture hotkey, "精确取色热键" for the pick mode's. Created hidden at start,
// shown modally by the main window's menu, kept until the program ends. In the main window's frame style,
// centred over the main window when shown. OK hands the combination of HotKey1 to the hotkey, which stores and
// registers it in place of the old one (the main window's captions follow it); when it is refused (another
// program holds it, or for the pick mode the capture hotkey has it), the old combination stays, the user is
// told why and whether it is in force, and the dialog stays open. The pick mode's dialog has a button below
// the others, 无热键, that empties the field: OK then sets none. Neither button is the
// default or the cancel button: Enter and Esc do not press them. A fixed dialog border: it can be moved and
// closed, neither rolled up nor minimised. The registered combination pressed into the field shows there, as
// any other does (and captures, as always). Where the desktop binds the keys itself, a note below the buttons
// names those it says trigger the capture, updated as it tells of changes.
class TFormHotkey : public QDialog {
    Q_OBJECT

public:
    enum class Kind { Capture, PickMode };

    // All three outlive the dialog; it opens centred over `mainForm`.
    TFormHotkey(QWidget& mainForm, HotkeySetting& hotkey, Platform::WindowManagerHints& windowManager,
        Kind kind = Kind::Capture);

    // Adds the note below the buttons that the desktop gives programs no global shortcuts and that
    // `chromapick --capture` is to be bound in its own keyboard settings; the dialog grows to hold it.
    void showDesktopBindingNote();

    // Shows presses of `other`'s combination in the field too, which its grab takes before the field can see
    // them (the pick mode's dialog: the capture hotkey, so that OK can refuse it). `other` outlives the dialog.
    void showPressesOf(HotkeySetting& other);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();

private:
    void centreOnMainForm();
    void tellRefused(ShortCut::TShortCut refused);
    void showGrabbedPress(ShortCut::TShortCut pressed);
    // The note of the desktop's trigger, while it has said one.
    void showDesktopTrigger(const QString& trigger);
    // Places the notes shown below the buttons one under the other and sizes the dialog to hold them.
    void layOutNotes();

    QWidget& m_mainForm;
    HotkeySetting& m_hotkey;
    Platform::WindowManagerHints& m_windowManager;
    FramelessFrame* m_frame;
    int m_contentHeight; // of the client area above the notes
    QLabel* Label1;
    HotKeyField* HotKey1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3 = nullptr; // 无热键, in the pick mode's dialog
};

// The hotkey dialog, set when the program creates it.
extern TFormHotkey* FormHotkey;
