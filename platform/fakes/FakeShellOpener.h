#pragma once

#include "platform/ShellOpener.h"

#include <QList>
#include <QUrl>

namespace Platform {

// Records every address it is asked to open.
class FakeShellOpener : public ShellOpener {
public:
    bool open(const QUrl& address) override
    {
        m_opened.append(address);
        return m_succeeds;
    }

    void setSucceeds(bool succeeds) { m_succeeds = succeeds; }
    const QList<QUrl>& opened() const { return m_opened; }

private:
    QList<QUrl> m_opened;
    bool m_succeeds = true;
};

} // namespace Platform
