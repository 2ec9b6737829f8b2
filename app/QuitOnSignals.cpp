#include "QuitOnSignals.h"

#include "platform/report/ui/PreparationDialog.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace App {

#ifdef Q_OS_UNIX
namespace {

int signalPipe[2] = {-1, -1};

// Only what is safe in a signal handler: one write to the pipe.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace
#endif

QuitOnSignals::QuitOnSignals(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        // The database engine may be shutting itself down on the same signal and then
        // never finish the detach; every change is committed already, so after a grace
        // period the process ends without it.
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::seconds(5));
            ::_exit(0);
        }).detach();
        // a report being prepared would keep its script running and its dialog open
        Rpt::interruptPreparations();
        if (m_beforeQuit)
            m_beforeQuit();
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
#endif
}

QuitOnSignals::~QuitOnSignals()
{
#ifdef Q_OS_UNIX
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
#endif
}

} // namespace App
