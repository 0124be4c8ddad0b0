#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

class PickMode;
class PickModeHotkey;
class QAction;
class QString;

// The pick mode's items: 精确取色 starts the mode, 精确取色热键(...) shows the mode's hotkey and opens its dialog.
// A press of the hotkey starts the mode too, unless a dialog holds the program (as the hotkey dialog does
// whose field shows the press).
class PickModeMenu : public QObject {
    Q_OBJECT

public:
    struct Items {
        QAction* start; // MPickMode
        QAction* hotkey; // MPickModeHotkey
    };
    // The mode, the hotkey and the items outlive the part.
    PickModeMenu(PickMode& mode, PickModeHotkey& hotkey, Items items, QObject* parent);

    // The dialog that the hotkey item opens modally; none until set.
    void setHotkeyDialog(QDialog* dialog) { m_dialog = dialog; }
    // Shows the hotkey's text in its item; "无" for none, marked when not in force.
    void showHotkey();

private:
    PickMode& m_mode;
    PickModeHotkey& m_hotkey;
    Items m_items;
    QPointer<QDialog> m_dialog;
};
