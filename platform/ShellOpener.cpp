/*
 * Hands the address to Qt's desktop services and returns their answer.
 */
#include "platform/ShellOpener.h"

#include <QDesktopServices>

namespace Platform {

bool DesktopShellOpener::open(const QUrl& address)
{
    return QDesktopServices::openUrl(address);
}

} // namespace Platform
