#pragma once

#include "platform/report/Interruption.h"

#include <QString>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace ReportCli {

// Ends a report run that would not end by itself. A thread of its own interrupts the
// preparation (the script engine runs on the main thread and may never return to it) when
// SIGTERM, SIGINT or SIGHUP arrives or when the time limit has passed. Should the run still
// not end within a grace period (a database call that does not return), the thread removes
// the pending output file, prints the message for the reason and ends the process with
// `exitCode`.
class Watchdog
{
public:
    using Message = std::function<QString(Rpt::Interruption::Reason reason)>;

    // limit: zero for none. message is called on the watchdog's thread.
    Watchdog(Rpt::Interruption &interruption, std::chrono::seconds limit, int exitCode,
             Message message);
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // Installs the signal handlers again: the database client library puts its own in place
    // on the first connection.
    static void installSignalHandlers();

    // The file being written, removed should the process be ended; empty for none.
    void setPendingFile(const QString &fileName);

private:
    void watch();
    void endProcess();

    Rpt::Interruption &m_interruption; // not owned; outlives the watchdog
    const std::chrono::seconds m_limit;
    const int m_exitCode;
    const Message m_message;
    std::mutex m_mutex; // guards m_pendingFile
    std::string m_pendingFile;
    std::thread m_thread;
};

} // namespace ReportCli
