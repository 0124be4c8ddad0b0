#pragma once

#include <QByteArray>
#include <QSize>

#include <string>
#include <sys/types.h>
#include <vector>

// An Xvfb of the test's own, on whatever display number is free; ended (only it) on destruction.
class XvfbServer {
public:
    // `extraArguments` are passed on to Xvfb, e.g. "-extension", "DAMAGE" to switch an extension off.
    XvfbServer(QSize size, int depth, const std::vector<std::string>& extraArguments = {});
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
