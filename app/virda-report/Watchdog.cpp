/*
 * Implements the watchdog with a self-pipe: the signal handler and the destructor each write one
 * byte to a process-wide pipe, and a background thread polls it until a byte arrives or the
 * deadline passes. A signal byte or a timeout interrupts the run, while a stop byte ends the
 * thread quietly. After an interruption the thread waits out the grace period for the stop byte;
 * without it, the thread removes the pending file, writes the message to stderr and calls _exit.
 */
#include "Watchdog.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace ReportCli {

namespace {

using Clock = std::chrono::steady_clock;
using Reason = Rpt::Interruption::Reason;

// After the interruption the run has this long to end in order.
constexpr std::chrono::seconds gracePeriod{5};

// Both bytes are nonzero because waitForByte returns 0 to mean that nothing came before the
// deadline.
constexpr char signalByte = 1;
constexpr char stopByte = 2;

#ifdef Q_OS_UNIX
// Shared by every watchdog and never closed; the first constructor creates it.
int wakePipe[2] = {-1, -1};

// Only what is safe in a signal handler: one write to the pipe.
void onSignal(int)
{
    // write may change errno, and restoring it keeps the interrupted code's errno intact.
    const int savedErrno = errno;
    [[maybe_unused]] const auto written = ::write(wakePipe[1], &signalByte, 1);
    errno = savedErrno;
}

constexpr int watchedSignals[] = {SIGTERM, SIGINT, SIGHUP};

void setHandlers(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls cut short by one of these signals are restarted instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : watchedSignals)
        sigaction(signal, &action, nullptr);
}

void wake(char byte)
{
    [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
}

// Waits for a byte on the pipe until `deadline` (none when it is max()); 0 when none came.
char waitForByte(Clock::time_point deadline)
{
    for (;;) {
        int timeout = -1;
        if (deadline != Clock::time_point::max()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - Clock::now());
            // A deadline already past gives a timeout of 0, so poll returns at once and the
            // function reports no byte.
            timeout = int(std::max<long long>(0, left.count()));
        }
        pollfd descriptor = {wakePipe[0], POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, timeout);
        // A signal arriving during poll interrupts it; the loop works out the remaining time again
        // and polls once more.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;
        char byte = 0;
        if (::read(wakePipe[0], &byte, 1) == 1)
            return byte;
    }
}
#endif

} // namespace

Watchdog::Watchdog(Rpt::Interruption &interruption, std::chrono::seconds limit, int exitCode,
                   Message message)
    : m_interruption(interruption)
    , m_limit(limit)
    , m_exitCode(exitCode)
    , m_message(std::move(message))
{
#ifdef Q_OS_UNIX
    // If pipe2 fails, neither handlers nor thread are set up, so the run has no limit and the
    // signals keep their earlier handling.
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC) != 0)
        return;
    installSignalHandlers();
    m_thread = std::thread([this] { watch(); });
#endif
}

Watchdog::~Watchdog()
{
#ifdef Q_OS_UNIX
    if (m_thread.joinable()) {
        wake(stopByte);
        m_thread.join();
    }
    // The default handlers come back, so a later signal ends the process instead of writing to a
    // pipe nobody reads.
    setHandlers(SIG_DFL);
#endif
}

void Watchdog::installSignalHandlers()
{
#ifdef Q_OS_UNIX
    if (wakePipe[1] >= 0)
        setHandlers(onSignal);
#endif
}

void Watchdog::setPendingFile(const QString &fileName)
{
    const std::lock_guard lock(m_mutex);
    m_pendingFile = QFile::encodeName(fileName).toStdString();
}

void Watchdog::watch()
{
#ifdef Q_OS_UNIX
    const Clock::time_point deadline =
        m_limit.count() > 0 ? Clock::now() + m_limit : Clock::time_point::max();
    const char byte = waitForByte(deadline);
    if (byte == stopByte)
        return;
    m_interruption.interrupt(byte == signalByte ? Reason::Terminated : Reason::TimedOut);
    // a further signal changes nothing: the run is ending already
    for (const Clock::time_point late = Clock::now() + gracePeriod;;) {
        const char next = waitForByte(late);
        if (next == stopByte)
            return;
        if (next == 0)
            break;
    }
    endProcess();
#endif
}

void Watchdog::endProcess()
{
#ifdef Q_OS_UNIX
    {
        const std::lock_guard lock(m_mutex);
        if (!m_pendingFile.empty())
            ::unlink(m_pendingFile.c_str());
    }
    const QByteArray line = (m_message(m_interruption.reason()) + QLatin1Char('\n')).toUtf8();
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.constData(),
                                                  size_t(line.size()));
    ::_exit(m_exitCode);
#endif
}

} // namespace ReportCli
