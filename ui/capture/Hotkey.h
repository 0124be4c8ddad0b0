#pragma once

#include <QDialog>

namespace Platform {
class WindowManagerHints;
}

class CaptureHotkey;
class FramelessFrame;
class HotKeyField;
class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;

// The hotkey dialog "热键设置": created hidden at start, shown modally by the main window's menu, kept
// until the program ends. In the main window's frame style, centred over the main window when shown. OK
// hands the combination of HotKey1 to the capture hotkey, which stores and registers it in place of the
// old one (the main window's captions follow it); when another program holds it, the old combination is
// registered again, the user is told whether it is in force, and the dialog stays open. Neither button is the
// default or the cancel button: Enter and Esc do not press them. A fixed dialog border: it can be moved and
// closed, neither rolled up nor minimised. The registered combination pressed into the field shows there, as
// any other does (and captures, as always). Where the desktop binds the keys itself, a note below the buttons
// names those it says trigger the capture, updated as it tells of changes.
class TFormHotkey : public QDialog {
    Q_OBJECT

public:
    // All three outlive the dialog; it opens centred over `mainForm`.
    TFormHotkey(QWidget& mainForm, CaptureHotkey& hotkey, Platform::WindowManagerHints& windowManager);

    // Adds the note below the buttons that the desktop gives programs no global shortcuts and that
    // `chromapick --capture` is to be bound in its own keyboard settings; the dialog grows to hold it.
    void showDesktopBindingNote();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void FormShow();
    void Button1Click();
    void Button2Click();

private:
    void centreOnMainForm();
    void tellRefused(const QString& refusedText);
    void showGrabbedPress();
    // The note of the desktop's trigger, while it has said one.
    void showDesktopTrigger(const QString& trigger);
    // Places the notes shown below the buttons one under the other and sizes the dialog to hold them.
    void layOutNotes();

    QWidget& m_mainForm;
    CaptureHotkey& m_hotkey;
    Platform::WindowManagerHints& m_windowManager;
    FramelessFrame* m_frame;
    QLabel* Label1;
    HotKeyField* HotKey1;
    QPushButton* Button1;
    QPushButton* Button2;
};

// The hotkey dialog, set when the program creates it.
extern TFormHotkey* FormHotkey;
