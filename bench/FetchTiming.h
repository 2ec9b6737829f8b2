#pragma once

#include <QtGlobal>

// One pass over a statement's rows: the time to the first row and to the last, from the
// moment the statement is prepared.
struct FetchTiming
{
    double firstRowMs = 0;
    double totalMs = 0;
    qint64 rows = 0;
    quint64 checksum = 0; // of the decoded values, so that no decoding is skipped
};
