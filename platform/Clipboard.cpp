/*
 * Passes text to and from Qt's clipboard, naming the clipboard mode rather than X11's mouse
 * selection; a QGuiApplication must exist first.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Platform {

void QtClipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

QString QtClipboard::text()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

} // namespace Platform
