#pragma once

#include <functional>

namespace Rpt {

class Interruption;

// How a preparation is watched and where it reaches the database. The defaults prepare on
// the calling thread with nobody watching.
struct PrepareControl
{
    // Not owned; outlives the preparation. Null: nothing can interrupt it.
    Interruption *interruption = nullptr;
    // Called on the preparing thread whenever a page is finished, with the pages so far.
    std::function<void(int pages)> pageFinished;
    // Runs one call on the database connection where the connection lives (a connection
    // lives on one thread) and throws what the call threw. Empty: the call runs on the
    // preparing thread.
    std::function<void(const std::function<void()> &call)> databaseCall;
};

} // namespace Rpt
