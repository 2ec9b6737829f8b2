#pragma once

#include "platform/db/Decimal.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace Rpt {

class DataSource;

// Running sums and row counts of the dataset rows printed in one scope (the report, a page,
// a group). Sums of exact numbers (money, integers) stay exact Db::Decimal; sums of floating
// columns are doubles.
class Totals
{
public:
    // Adds the current row of `source`. Throws ReportError when an exact sum overflows.
    void add(const DataSource &source);
    void clear();

    // The sum of the field in this scope; an invalid QVariant when no row added a value.
    QVariant sum(const QString &dataSet, const QString &field) const;
    qint64 count(const QString &dataSet) const;

private:
    struct Sum
    {
        Db::Decimal exact;
        double floating = 0;
        bool isFloating = false;
    };
    void addValue(const QString &key, const QVariant &value);

    QHash<QString, Sum> m_sums;     // by "DATASET.FIELD" in upper case
    QHash<QString, qint64> m_counts; // by upper-case dataset name
};

} // namespace Rpt
