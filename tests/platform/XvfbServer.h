#pragma once

#include <QByteArray>
#include <QSize>

#include <sys/types.h>

// An Xvfb of the test's own, on whatever display number is free; ended (only it) on destruction.
class XvfbServer {
public:
    XvfbServer(QSize size, int depth);
    ~XvfbServer();

    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool isRunning() const { return !m_displayName.isEmpty(); }
    // ":N", empty when the server did not start.
    QByteArray displayName() const { return m_displayName; }

private:
    pid_t m_pid = -1;
    QByteArray m_displayName;
};
