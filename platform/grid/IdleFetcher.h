#pragma once

#include <QObject>
#include <QPointer>

class QTimer;

namespace Db {
class DataSet;
}

namespace Grid::Internal {

// Fetches the rest of a dataset's rows while the event loop has nothing else to do, a slice
// of pages at a time, so that the first rows are painted before the rest is read and the
// window answers the user meanwhile.
class IdleFetcher : public QObject
{
    Q_OBJECT

public:
    explicit IdleFetcher(QObject *parent = nullptr);

    // Starts fetching `dataSet` (not owned); finished() comes at once when it has every row.
    void start(Db::DataSet *dataSet);
    void stop();
    bool isRunning() const;

signals:
    void finished();
    void failed(const QString &message);

private:
    void fetchSlice();

    QTimer *m_timer;
    QPointer<Db::DataSet> m_dataSet;
};

} // namespace Grid::Internal
