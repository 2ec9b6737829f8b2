#pragma once

#include <QDate>

namespace DemoData {

// What a demo database holds. The same options give the same data.
struct DemoOptions
{
    int firms = 200;
    qint64 payments = 10000; // PAY rows, bills and payments together
    quint64 seed = 1;
    // The data covers `years` calendar years up to lastDay and nothing after it. A fixed day
    // gives the same data whenever it is made; the command line's default is today.
    QDate lastDay = QDate(2026, 12, 31);
    int years = 8;
    int commitEvery = 20000; // rows per transaction while loading
};

} // namespace DemoData
