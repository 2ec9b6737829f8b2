/*
 * Lets another thread stop report preparation. interrupt records a reason and interrupts every
 * attached script engine, and check throws on the preparing thread once a reason is set.
 */
#include "Interruption.h"

#include "ReportError.h"

#include <QJSEngine>

namespace Rpt {

void Interruption::interrupt(Reason reason)
{
    if (reason == Reason::None)
        return;
    Reason none = Reason::None;
    // The reason is set only while it is still None, so the first reason sticks.
    m_reason.compare_exchange_strong(none, reason);
    // The mutex keeps the engine list consistent with attach and detach.
    const std::lock_guard lock(m_mutex);
    for (QJSEngine *engine : std::as_const(m_engines))
        engine->setInterrupted(true); // thread-safe by the engine's contract
}

void Interruption::reset()
{
    m_reason = Reason::None;
}

void Interruption::check() const
{
    if (isInterrupted())
        throw ReportError::interrupted();
}

void Interruption::attach(QJSEngine *engine)
{
    const std::lock_guard lock(m_mutex);
    m_engines.append(engine);
    // An engine attached after an interrupt is stopped at once.
    if (isInterrupted())
        engine->setInterrupted(true);
}

void Interruption::detach(QJSEngine *engine)
{
    const std::lock_guard lock(m_mutex);
    m_engines.removeAll(engine);
}

} // namespace Rpt
