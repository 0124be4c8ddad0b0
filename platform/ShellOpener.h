#pragma once

#include <QUrl>

namespace Platform {

// Opens a web or mail address with the desktop's handler for it.
class ShellOpener {
public:
    virtual ~ShellOpener() = default;

    // False when no handler could be started; what the handler then does is not known here.
    virtual bool open(const QUrl& address) = 0;
};

// The desktop's handler through Qt (xdg-open on Linux desktops).
class DesktopShellOpener : public ShellOpener {
public:
    bool open(const QUrl& address) override;
};

} // namespace Platform
