#pragma once

#include "platform/report/Interruption.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace Fuzz {

// Interrupts a report whose input runs longer than half a second, as the user's "Прервать"
// would: a script that never returns is the template's fault, not the engine's, and is not
// counted as a hang. Lives for the process.
class ScriptWatchdog
{
public:
    ScriptWatchdog()
    {
        std::thread([this] {
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                const qint64 started = m_startedMs.load();
                if (started != 0 && nowMs() - started > 500)
                    interruption.interrupt(Rpt::Interruption::Reason::TimedOut);
            }
        }).detach();
    }

    void begin() { m_startedMs = nowMs(); }
    void end() { m_startedMs = 0; }

    Rpt::Interruption interruption;

private:
    static qint64 nowMs()
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    std::atomic<qint64> m_startedMs = 0;
};

} // namespace Fuzz
