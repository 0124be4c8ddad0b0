/*
 * Carries a termination signal from the handler into the event loop: the handler writes the signal
 * number as one byte into a pipe, and a notifier on the read end runs readPendingSignals(), which
 * emits closeRequested. The pipe and the previous actions are globals because a signal handler
 * receives no object; a non-negative g_pipeWrite marks them as taken.
 */
#include "platform/TerminationRequests.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr std::array<int, 3> WatchedSignals { SIGTERM, SIGINT, SIGHUP };

// Written by the signal handler, so plain file descriptors and nothing that allocates or locks.
int g_pipeRead = -1;
int g_pipeWrite = -1;
std::array<struct sigaction, WatchedSignals.size()> g_previousActions {};

// Runs inside the handler, so it may use only async-signal-safe calls. All watched signals are
// reset together: after SIGINT, a SIGTERM ends the program too.
void restoreDefaultActions()
{
    struct sigaction defaultAction { };
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (std::size_t i = 0; i < WatchedSignals.size(); ++i) {
        if (g_previousActions[i].sa_handler != SIG_IGN)
            sigaction(WatchedSignals[i], &defaultAction, nullptr);
    }
}

extern "C" void onTerminationSignal(int signalNumber)
{
    // write() may change errno just before the interrupted code reads it.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request; losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = write(g_pipeWrite, &byte, 1);
    restoreDefaultActions();
    errno = savedErrno;
}

} // namespace

TerminationRequests::TerminationRequests(QObject* parent)
    : QObject(parent)
{
    std::array<int, 2> fds {};
    if (g_pipeWrite >= 0 || pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_pipeRead = fds[0];
    g_pipeWrite = fds[1];
    m_notifier = new QSocketNotifier(g_pipeRead, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationRequests::readPendingSignals);

    struct sigaction action { };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Blocks the other watched signals while the handler runs, so they cannot interrupt it between
    // the write and the reset.
    for (const int signalNumber : WatchedSignals)
        sigaddset(&action.sa_mask, signalNumber);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < WatchedSignals.size(); ++i) {
        sigaction(WatchedSignals[i], nullptr, &g_previousActions[i]);
        // An ignored signal stays ignored: `nohup chromapick` must survive the terminal's hangup.
        if (g_previousActions[i].sa_handler != SIG_IGN)
            sigaction(WatchedSignals[i], &action, nullptr);
    }
}

TerminationRequests::~TerminationRequests()
{
    if (m_notifier == nullptr)
        return;
    // The handlers go first, so that no signal writes to a closed descriptor, and the notifier
    // goes before the descriptor it watches.
    for (std::size_t i = 0; i < WatchedSignals.size(); ++i)
        sigaction(WatchedSignals[i], &g_previousActions[i], nullptr);
    delete m_notifier;
    close(g_pipeRead);
    close(g_pipeWrite);
    g_pipeRead = -1;
    g_pipeWrite = -1;
}

void TerminationRequests::readPendingSignals()
{
    unsigned char byte = 0;
    int last = 0;
    // The pipe is non-blocking, so read() fails once it is empty. However many bytes waited, one
    // closeRequested goes out, with the last number.
    while (read(g_pipeRead, &byte, 1) == 1)
        last = byte;
    if (last != 0)
        Q_EMIT closeRequested(last);
}

} // namespace Platform
