#pragma once

#include <QtGlobal>

namespace DemoData {

// What a demo database holds. The same options give the same data.
struct DemoOptions
{
    int firms = 200;
    qint64 payments = 10000; // PAY rows, bills and payments together
    quint64 seed = 1;
    // The data covers the years lastYear - years + 1 .. lastYear. It is fixed rather than
    // taken from today's date so that a seed means the same data in every year.
    int lastYear = 2026;
    int years = 8;
    int commitEvery = 20000; // rows per transaction while loading
};

} // namespace DemoData
