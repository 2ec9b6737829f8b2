#pragma once

#include "ReportTemplate.h"

#include <QList>
#include <QStringList>

namespace Rpt {

class DataSource;

// The figures of a cross table as they print: titles and cell texts, aggregated from every
// row of its dataset. Sums of money and integers are exact; money prints in the money format
// "#,##0.00" unless the setup names a format. A cell no row falls into is empty.
struct CrossTable
{
    QString cornerText;        // over the row titles
    QStringList columnTitles;
    QStringList rowTitles;
    QList<QStringList> cells;  // [row][column]
    QStringList rowTotals;     // one per row, where the table has a total column
    QStringList columnTotals;  // one per column, where the table has a total row
    QString grandTotal;
    bool hasTotalColumn = false;
    bool hasTotalRow = false;

    // Throws ReportError naming the band when a field is missing, a value to sum is not a
    // number, or an exact sum overflows.
    static CrossTable build(const DataSource &source, const CrossTabSetup &setup,
                            const QString &bandName);
};

} // namespace Rpt
