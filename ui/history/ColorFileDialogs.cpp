#include "ui/history/ColorFileDialogs.h"

#include "core/history/ColorFile.h"
#include "widgets/UiText.h"

#include <QFileDialog>

namespace {

QString chooseFile(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title)
{
    QFileDialog dialog(parent, title, QString(), UiText::fromUtf8(ColorFile::Filter));
    dialog.setObjectName(mode == QFileDialog::AcceptSave ? QStringLiteral("savedlg") : QStringLiteral("opendlg"));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(UiText::fromUtf8(ColorFile::Extension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString QtColorFileDialogs::openFileName(QWidget* parent)
{
    return chooseFile(parent, QFileDialog::AcceptOpen, QStringLiteral("打开"));
}

QString QtColorFileDialogs::saveFileName(QWidget* parent)
{
    return chooseFile(parent, QFileDialog::AcceptSave, QStringLiteral("另存为"));
}
