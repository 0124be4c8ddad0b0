#pragma once

#include <QDialog>

// The hotkey dialog "热键设置": created hidden at start and kept until the program ends. For now it
// holds no controls; setting the combination comes with the hotkey field.
class TFormHotkey : public QDialog {
    Q_OBJECT

public:
    explicit TFormHotkey(QWidget* parent = nullptr);
};

// The hotkey dialog, set when the program creates it.
extern TFormHotkey* FormHotkey;
