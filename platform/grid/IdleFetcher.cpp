#include "IdleFetcher.h"

#include "platform/db/DataSet.h"
#include "platform/db/Error.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace Grid::Internal {

namespace {

// Long enough that a page's signals are a small part of it, short enough not to be felt.
constexpr qint64 kSliceMs = 25;
// How long a fetch waits for a view's first paint that does not come.
constexpr int kFirstScreenWaitMs = 200;

} // namespace

IdleFetcher::IdleFetcher(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
    , m_firstScreenWait(new QTimer(this))
{
    // a zero timer runs when the event loop is idle: input events go first, and the paints
    // that are due (a window's first paint waits for the platform's next frame: see
    // setFirstScreen)
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &IdleFetcher::fetchSlice);
    m_firstScreenWait->setSingleShot(true);
    connect(m_firstScreenWait, &QTimer::timeout, this, &IdleFetcher::begin);
}

void IdleFetcher::setFirstScreen(QWidget *view)
{
    if (m_firstScreen)
        m_firstScreen->removeEventFilter(this);
    m_firstScreen = view;
    m_firstScreenPainted = false;
    if (view)
        view->installEventFilter(this);
}

bool IdleFetcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_firstScreen && event->type() == QEvent::Paint) {
        m_firstScreenPainted = true;
        m_firstScreen->removeEventFilter(this);
        // the first slice comes once this paint is done and on the screen
        if (m_firstScreenWait->isActive())
            m_firstScreenWait->start(0);
    }
    return QObject::eventFilter(watched, event);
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
    if (m_firstScreen && !m_firstScreenPainted)
        m_firstScreenWait->start(kFirstScreenWaitMs);
    else
        begin();
}

void IdleFetcher::begin()
{
    m_firstScreenWait->stop();
    m_timer->start();
}

void IdleFetcher::stop()
{
    m_firstScreenWait->stop();
    m_timer->stop();
}

bool IdleFetcher::isRunning() const
{
    return m_timer->isActive() || m_firstScreenWait->isActive();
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
