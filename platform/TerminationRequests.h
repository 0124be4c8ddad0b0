#pragma once

#include <QObject>

class QSocketNotifier;

namespace Platform {

// Turns SIGTERM, SIGINT and SIGHUP into one Qt signal on the user-interface thread (through a self-pipe,
// since a signal handler may not touch Qt), for the receiver to run the program's ordinary close. A signal
// that was ignored at start stays ignored (nohup). After the first signal the default dispositions are back,
// so a second one ends a program whose close hangs. The session manager's end of session needs nothing
// here: its "die" message makes Qt close every window, which runs the same close.
// One instance at a time; its destructor restores the previous handlers.
class TerminationRequests : public QObject {
    Q_OBJECT

public:
    explicit TerminationRequests(QObject* parent = nullptr);
    ~TerminationRequests() override;

    // False when the pipe or a handler could not be set up; the program then ends on signals the default way.
    bool isWatching() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // `signalNumber`: the signal that asked.
    void closeRequested(int signalNumber);

private:
    void readPendingSignals();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace Platform
