/*
 * Launches a private Xvfb as a child process, reads its display number from a pipe, and gives
 * tests helpers for running tools against it and waiting on conditions. The constructor tries
 * until a display name is set, which is what isRunning() tests, and the destructor ends and reaps
 * the child. Of the two helpers, runOnDisplay blocks without turning this thread's event loop,
 * while waitFor keeps it turning.
 */
#include "XvfbServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

XvfbServer::XvfbServer(QSize size, int depth, const std::vector<std::string>& extraArguments)
{
    // On a loaded machine Xvfb now and then fails to compile its keymap at start and ends before it takes
    // connections; such a server is started again, twice at most.
    for (int attempt = 0; attempt < 3 && !isRunning(); ++attempt) {
        start(size, depth, extraArguments);
        // A failed try can leave a child behind, running or already dead; it is reaped here before
        // the next try overwrites its pid.
        if (!isRunning() && m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
}

void XvfbServer::start(QSize size, int depth, const std::vector<std::string>& extraArguments)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // The child inherits the write end under the same descriptor number, so that number can go on
    // its command line.
    const std::string displayFd = std::to_string(fds[1]);
    const std::string screen
        = std::to_string(size.width()) + "x" + std::to_string(size.height()) + "x" + std::to_string(depth);
    std::vector<std::string> arguments
        = { "Xvfb", "-displayfd", displayFd, "-noreset", "-nolisten", "tcp", "-screen", "0", screen };
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // Built before the fork, so the child needs no allocation before exec. The pointers lead into
    // `arguments`, which must not change from here on.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    // With this copy closed, a server that dies early gives end of file, and the read loop stops
    // at once instead of waiting out the 20 seconds.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        return;
    }
    // Xvfb writes the display number and a newline once it accepts connections.
    QByteArray number;
    const QDeadlineTimer deadline(20000);
    while (!number.endsWith('\n') && !deadline.hasExpired()) {
        pollfd readable { fds[0], POLLIN, 0 };
        if (poll(&readable, 1, static_cast<int>(deadline.remainingTime())) <= 0)
            break;
        char buffer[16];
        const ssize_t count = read(fds[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        number.append(buffer, static_cast<qsizetype>(count));
    }
    close(fds[0]);
    // "99\n" becomes ":99"; without the newline the number may be incomplete, so the name stays
    // empty.
    if (number.endsWith('\n'))
        m_displayName = ':' + number.trimmed();
}

XvfbServer::~XvfbServer()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    const QDeadlineTimer deadline(5000);
    // WNOHANG makes waitpid answer 0 while the child still runs; SIGKILL follows after five
    // seconds.
    while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            return;
        }
        usleep(2000);
    }
}

int runOnDisplay(const QByteArray& displayName, const QString& program, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(displayName));
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    return tool.exitCode();
}

bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    // Tested before the deadline, so the condition runs at least once even with 0 milliseconds.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::usleep(500);
    }
    return true;
}
