#pragma once

#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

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

    // The view that shows the dataset's first rows (not owned). Until it has been painted once,
    // the fetch waits for that paint, or a moment should it not come (a view out of sight):
    // reading the rest must not hold the first screen back.
    void setFirstScreen(QWidget *view);
    // Starts fetching `dataSet` (not owned); finished() comes at once when it has every row.
    void start(Db::DataSet *dataSet);
    void stop();
    bool isRunning() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void finished();
    void failed(const QString &message);

private:
    void begin();
    void fetchSlice();

    QTimer *m_timer;
    QTimer *m_firstScreenWait;
    QPointer<Db::DataSet> m_dataSet;
    QPointer<QWidget> m_firstScreen;
    bool m_firstScreenPainted = false;
};

} // namespace Grid::Internal
