#include "ui/history/ColorFileDialogs.h"

#include "core/history/ColorFile.h"
#include "widgets/UiText.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// Qt's dialog reads a typed name holding a double quote as a list of quoted names and returns the part
// between the quotes, so `my"quote.zvc` would save as `quote.zvc`. A colour file has one name: a name
// with a quote is taken exactly as typed, relative to the folder shown.
class ColorFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The name as typed when it held a quote, else empty (then the dialog's own choice holds).
    QString typedPath() const { return m_typedPath; }

    void accept() override
    {
        const auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = nameEdit ? nameEdit->text() : QString();
        if (!typed.contains(u'"')) {
            QFileDialog::accept();
            return;
        }
        const QString path = directory().absoluteFilePath(typed);
        if (QFileInfo(path).isDir()) {
            setDirectory(path);
            return;
        }
        m_typedPath = path;
        QDialog::accept();
    }

private:
    QString m_typedPath;
};

QString chooseFile(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title)
{
    ColorFileDialog dialog(parent, title, QString(), UiText::fromUtf8(ColorFile::Filter));
    dialog.setObjectName(mode == QFileDialog::AcceptSave ? QStringLiteral("savedlg") : QStringLiteral("opendlg"));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(UiText::fromUtf8(ColorFile::Extension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    if (!dialog.typedPath().isEmpty())
        return dialog.typedPath();
    return dialog.selectedFiles().isEmpty() ? QString() : dialog.selectedFiles().constFirst();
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
