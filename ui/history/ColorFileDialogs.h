#pragma once

#include <QString>

#include <string>

class QWidget;

// The file names that "打开" and "另存为" ask the user for. The program uses the Qt dialogs; tests give answers.
class ColorFileDialogs {
public:
    virtual ~ColorFileDialogs() = default;

    // The file name the user chose, exactly as the dialog gives it (a full path); empty when cancelled.
    // A name's bytes that are no UTF-8 ride as UiText::fromFileName gives them.
    virtual QString openFileName(QWidget* parent) = 0;
    virtual QString saveFileName(QWidget* parent) = 0;
};

// The colour file chooser offering the colour file type. The save dialog does not ask about replacing a
// file itself (the window asks its own question), and the open dialog accepts the name of a file that does
// not exist: the read then reports it. Each dialog opens in the folder the last one showed.
class QtColorFileDialogs : public ColorFileDialogs {
public:
    QString openFileName(QWidget* parent) override;
    QString saveFileName(QWidget* parent) override;

private:
    QString chooseFile(QWidget* parent, bool save);

    std::string m_folder;
};
