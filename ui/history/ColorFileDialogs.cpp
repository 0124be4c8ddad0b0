/*
 * Both public calls run the same modal chooser through chooseFile and differ only in its mode.
 */
#include "ui/history/ColorFileDialogs.h"

#include "ui/history/ColorFileChooser.h"
#include "widgets/UiText.h"

QString QtColorFileDialogs::chooseFile(QWidget* parent, bool save)
{
    ColorFileChooser chooser(save ? ColorFileChooser::Mode::Save : ColorFileChooser::Mode::Open, m_folder, parent);
    const bool accepted = chooser.exec() == QDialog::Accepted;
    // Taken over after a cancel too, so the next dialog, open or save alike, starts where the user
    // last looked.
    m_folder = chooser.folder();
    return accepted ? UiText::fromFileName(chooser.chosenPath()) : QString();
}

QString QtColorFileDialogs::openFileName(QWidget* parent)
{
    return chooseFile(parent, false);
}

QString QtColorFileDialogs::saveFileName(QWidget* parent)
{
    return chooseFile(parent, true);
}
