#pragma once

#include <QList>

#include <atomic>
#include <mutex>

class QJSEngine;

namespace Rpt {

// Stops a report that is being prepared: the user's "Прервать", a signal to end the process
// or a time limit. interrupt() may be called from any thread, so a thread that is not busy
// can stop a script that never returns: the script engines of the preparation are
// interrupted at once, and the preparation ends with ReportError::interrupted() at its next
// step. An interruption stays until reset().
class Interruption
{
public:
    enum class Reason { None, Cancelled, TimedOut, Terminated };

    Interruption() = default;
    Interruption(const Interruption &) = delete;
    Interruption &operator=(const Interruption &) = delete;

    // Thread-safe. The first reason given is kept.
    void interrupt(Reason reason);
    Reason reason() const { return m_reason.load(); }
    bool isInterrupted() const { return reason() != Reason::None; }
    // Allows a new preparation; no preparation may be running.
    void reset();

    // Throws ReportError::interrupted() when interrupted.
    void check() const;

    // For the script engine: an engine attached is interrupted with the preparation (at once
    // when it is interrupted already); detach it before it is destroyed.
    void attach(QJSEngine *engine);
    void detach(QJSEngine *engine);

private:
    std::atomic<Reason> m_reason = Reason::None;
    std::mutex m_mutex;            // guards m_engines
    QList<QJSEngine *> m_engines;  // not owned
};

} // namespace Rpt
