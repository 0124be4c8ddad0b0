#pragma once

#include <QObject>

class QSocketNotifier;

namespace Platform {

// Turns the requests to end the program into one signal on the user-interface thread: SIGTERM, SIGINT and
// SIGHUP (through a self-pipe, since a signal handler may not touch Qt) and the session manager's
// end-of-session request. The receiver runs the program's ordinary close. After the first signal the
// default dispositions are back, so a second signal ends a program whose close hangs.
// One instance at a time; its destructor restores the previous handlers.
class TerminationRequests : public QObject {
    Q_OBJECT

public:
    explicit TerminationRequests(QObject* parent = nullptr);
    ~TerminationRequests() override;

    // False when the pipe or a handler could not be set up; the program then ends on signals the default way.
    bool isWatching() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // `reason`: the signal number, or 0 for the session manager.
    void closeRequested(int reason);

private:
    void readPendingSignals();
    void sessionEnding();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace Platform
