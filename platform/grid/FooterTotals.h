#pragma once

#include "Column.h"
#include "SumParts.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <vector>

class QWidget;

namespace Db {
class DataSet;
}

namespace Grid {

namespace Internal {
class IdleFetcher;
}

// The footer totals of a grid: row counts and exact sums of numeric fields over every row of
// a dataset's view (after local filtering).
//
// Totals need every row. While enabled, the rows not fetched yet are fetched when the event
// loop is idle, after the first rows have been painted; the totals are computed in one pass
// once the last row is in, and from then on kept up to date from the dataset's signals (rows
// inserted or removed, a row edited, posted or read again) without another pass. Moving the
// current row costs nothing; a reset of the view (reopen, local sort or filter) costs one
// pass. Sums of money stay exact (Db::Decimal at the field's scale).
class FooterTotals : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        int key = -1; // the caller's name for the total: the grid's column
        QString fieldName;
        FooterKind kind = FooterKind::None;
    };

    explicit FooterTotals(QObject *parent = nullptr);
    ~FooterTotals() override;

    void setDataSet(Db::DataSet *dataSet); // not owned
    // The view of the dataset's first rows (not owned): the rest is fetched after its first
    // paint.
    void setFirstScreen(QWidget *view);
    void setRequests(const QList<Request> &requests);
    // Off, nothing is fetched or computed and every total is unknown.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Every row is fetched and counted.
    bool isComplete() const { return m_complete; }
    // A count as qlonglong; a sum as Db::Decimal (exact numbers), qlonglong (integers) or
    // double (floating fields). Invalid while incomplete, for a key without a total, and for
    // a sum that no longer fits 18 digits.
    QVariant total(int key) const;
    // Passes over every row since creation; what the benchmarks and tests count.
    int fullPasses() const { return m_fullPasses; }
    // Computes the totals when they waited for rows that someone else has fetched since.
    void catchUp();

signals:
    void changed();
    void fetchFailed(const QString &message);

private:
    struct Sum
    {
        int key = -1;
        int field = -1;
        int scale = 0;
        bool real = false;
        bool broken = false;
        Internal::SumParts units; // each view row's part, at `scale`
        std::vector<double> reals;
        qint64 total = 0;
        double realTotal = 0;
    };

    void connectDataSet();
    void restart();
    void reset();
    void computeAll();
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowChanged(int row);
    void setPart(Sum &sum, int row, bool replace);

    QPointer<Db::DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    Internal::IdleFetcher *m_fetcher;
    QList<Request> m_requests;
    std::vector<Sum> m_sums;
    bool m_enabled = false;
    bool m_complete = false;
    int m_fullPasses = 0;
};

} // namespace Grid
