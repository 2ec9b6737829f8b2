#include "IdleFetcher.h"

#include "platform/db/DataSet.h"
#include "platform/db/Error.h"

#include <QElapsedTimer>
#include <QTimer>

namespace Grid::Internal {

namespace {

// Long enough that a page's signals are a small part of it, short enough not to be felt.
constexpr qint64 kSliceMs = 25;

} // namespace

IdleFetcher::IdleFetcher(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    // a zero timer runs when the event loop is idle: paint and input events go first
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &IdleFetcher::fetchSlice);
}

void IdleFetcher::start(Db::DataSet *dataSet)
{
    m_dataSet = dataSet;
    if (!dataSet || !dataSet->isActive() || dataSet->isAllFetched()) {
        stop();
        if (dataSet && dataSet->isActive())
            emit finished();
        return;
    }
    m_timer->start();
}

void IdleFetcher::stop()
{
    m_timer->stop();
}

bool IdleFetcher::isRunning() const
{
    return m_timer->isActive();
}

void IdleFetcher::fetchSlice()
{
    if (!m_dataSet || !m_dataSet->isActive()) {
        stop();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    try {
        while (m_dataSet->fetchMore()) {
            if (slice.elapsed() >= kSliceMs)
                return;
        }
    } catch (const Db::Error &error) {
        stop();
        emit failed(error.userText());
        return;
    } catch (const std::exception &error) {
        stop();
        emit failed(QString::fromStdString(error.what()));
        return;
    }
    stop();
    emit finished();
}

} // namespace Grid::Internal
