/*
 * Sets up a small dialog of fixed size; its creator has to set FormHotkey itself.
 */
#include "capture/Hotkey.h"

TFormHotkey* FormHotkey = nullptr;

TFormHotkey::TFormHotkey(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormHotkey"));
    setWindowTitle(QStringLiteral("热键设置"));
    setFixedSize(155, 113);
}
