#pragma once

#include <functional>

namespace Rpt {

class Interruption;
struct PreparedReport;

// How a preparation is watched and where it reaches the database. The defaults prepare on
// the calling thread with nobody watching.
struct PrepareControl
{
    // A preparation on the calling thread that `interruption` can stop.
    static PrepareControl interruptible(Interruption *interruption)
    {
        PrepareControl control;
        control.interruption = interruption;
        return control;
    }

    // Not owned; outlives the preparation. Null: nothing can interrupt it.
    Interruption *interruption = nullptr;
    // Called on the preparing thread whenever a page is finished, with the pages so far.
    std::function<void(int pages)> pageFinished;
    // Runs one call on the database connection where the connection lives (a connection
    // lives on one thread) and throws what the call threw. Empty: the call runs on the
    // preparing thread.
    std::function<void(const std::function<void()> &call)> databaseCall;
    // Takes each page, in order, as soon as all it prints is known: at the page's end, or
    // after the last page when the report prints the page count. The page is laid out while
    // it is handed over (PreparedReport::laidOutPage). For writing a file as it is made.
    std::function<void(const PreparedReport &report, int page)> pageMade;
    // False: a page handed to pageMade is not kept (its place is, for the count).
    bool keepPages = true;
};

} // namespace Rpt
