#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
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
    // One try: sets m_pid, and m_displayName once the server takes connections.
    void start(QSize size, int depth, const std::vector<std::string>& extraArguments);

    pid_t m_pid = -1;
    QByteArray m_displayName;
};

// Runs a tool such as xdotool or xmodmap against `displayName` and waits for it; its exit code, or -1 when
// it could not be started or did not finish within ten seconds.
int runOnDisplay(const QByteArray& displayName, const QString& program, const QStringList& arguments);

// Runs the event loop until `condition` holds or `milliseconds` pass; answers the condition's last value.
bool waitFor(const std::function<bool()>& condition, int milliseconds);
