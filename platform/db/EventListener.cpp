#include "EventListener.h"

#include "Database.h"
#include "DbLogging.h"
#include "DbTexts.h"
#include "FbInternal.h"

#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Db {

using namespace Firebird;

namespace Internal {

// Called by the client library on a thread of its own. The server answers every new
// registration at once with the current counts; that first answer is handed to start(),
// which waits for it. Later answers are posted to the listener's thread. The listener is
// used only under the lock, and the listener detaches itself under that lock before it
// goes, so this thread never reaches a listener that is gone.
class EventCallback : public IEventCallbackImpl<EventCallback, ThrowStatusWrapper>
{
public:
    EventCallback(EventListener *listener, quint64 run)
        : m_listener(listener)
        , m_run(run)
    {
    }

    void addRef() override { ++m_references; }
    int release() override
    {
        const int left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    void eventCallbackFunction(unsigned length, const unsigned char *events) override
    {
        const QByteArray counts(reinterpret_cast<const char *>(events), int(length));
        std::lock_guard lock(m_mutex);
        if (!m_registered) {
            m_registered = true;
            m_first = counts;
            m_answered.notify_all();
            return;
        }
        if (!m_listener)
            return;
        // the posted call is dropped with the listener if the listener goes first
        QMetaObject::invokeMethod(
            m_listener,
            [listener = m_listener, run = m_run, counts] { listener->delivered(run, counts); },
            Qt::QueuedConnection);
    }
    // The counts of the server's first answer; false when it did not come in time.
    bool waitForRegistration(std::chrono::milliseconds timeout, QByteArray *counts)
    {
        std::unique_lock lock(m_mutex);
        if (!m_answered.wait_for(lock, timeout, [this] { return m_registered; }))
            return false;
        *counts = m_first;
        return true;
    }
    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_listener = nullptr;
    }

private:
    std::atomic<int> m_references{1};
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_registered = false;
    QByteArray m_first;
    EventListener *m_listener; // guarded by m_mutex; null once the listener stopped
    const quint64 m_run;
};

} // namespace Internal

namespace {

// The server answers a registration at once; a longer wait means it never will
constexpr std::chrono::seconds registrationTimeout{15};

// The event parameter block: version 1, then each name with a 4-byte count.
QByteArray eventBlock(const QStringList &names)
{
    QByteArray block(1, char(1));
    for (const QString &name : names) {
        const QByteArray bytes = name.toUtf8().left(255);
        block.append(char(bytes.size()));
        block.append(bytes);
        block.append(4, '\0');
    }
    return block;
}

quint32 countAt(const QByteArray &block, int offset)
{
    const auto *p = reinterpret_cast<const unsigned char *>(block.constData() + offset);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

} // namespace

EventListener::EventListener(Database &database, const QStringList &names, QObject *parent)
    : QObject(parent)
    , m_database(&database)
    , m_names(names)
{
}

EventListener::~EventListener()
{
    stop();
}

bool EventListener::isListening() const
{
    return m_events != nullptr;
}

void EventListener::start()
{
    if (isListening())
        return;
    if (!m_database->isConnected())
        throw Error(ErrorKind::Other, Texts::notConnected());
    m_block = eventBlock(m_names);
    m_callback = new Internal::EventCallback(this, ++m_run);
    try {
        queue();
        awaitRegistration();
    } catch (const Error &) {
        stop();
        throw;
    }
}

// The server makes its first answer from the registration it holds, with the counts of
// that moment, which may already take in an event committed after queEvents returned.
// Those counts are where the listener starts from, so start() has them before it returns:
// whatever is committed later lies beyond them. The next wait asks for anything beyond
// them; an event committed in between is still counted, and the server answers at once.
void EventListener::awaitRegistration()
{
    QByteArray counts;
    if (!m_callback->waitForRegistration(registrationTimeout, &counts)
        || counts.size() != m_block.size())
        throw Error(ErrorKind::Other, Texts::eventsNotRegistered());
    static_cast<IEvents *>(m_events)->release();
    m_events = nullptr;
    m_block = counts;
    queue();
}

void EventListener::queue()
{
    Internal::Connection &connection = m_database->connection();
    Internal::Status status(*connection.client);
    try {
        m_events = connection.attachment->queEvents(
            &status, m_callback, unsigned(m_block.size()),
            reinterpret_cast<const unsigned char *>(m_block.constData()));
    } catch (const FbException &e) {
        throw Internal::makeError(*connection.client, e.getStatus());
    }
}

void EventListener::stop()
{
    if (m_events) {
        auto *events = static_cast<IEvents *>(m_events);
        m_events = nullptr;
        Internal::Connection &connection = m_database->connection();
        if (connection.attachment) {
            Internal::Status status(*connection.client);
            try {
                events->cancel(&status);
            } catch (const FbException &) {
                qCWarning(dbLog, "a wait for events could not be cancelled");
                events->release();
            }
        } else {
            events->release();
        }
    }
    if (m_callback) {
        m_callback->detach();
        m_callback->release();
        m_callback = nullptr;
    }
}

void EventListener::delivered(quint64 run, const QByteArray &counts)
{
    if (run != m_run || !m_events || counts.size() != m_block.size())
        return;
    // the wait that delivered is over: release it and wait again from the new counts
    static_cast<IEvents *>(m_events)->release();
    m_events = nullptr;
    QList<QPair<QString, int>> arrived;
    int offset = 1;
    for (const QString &name : std::as_const(m_names)) {
        const int length = int(static_cast<unsigned char>(m_block.at(offset)));
        const int countOffset = offset + 1 + length;
        const quint32 before = countAt(m_block, countOffset);
        const quint32 after = countAt(counts, countOffset);
        if (after > before)
            arrived.append({name, int(after - before)});
        offset = countOffset + 4;
    }
    m_block = counts;
    try {
        queue();
    } catch (const Error &error) {
        // the connection is gone; nothing more will arrive
        qCWarning(dbLog, "events are no longer awaited: %s", error.what());
    }
    for (const auto &[name, count] : std::as_const(arrived))
        emit eventReceived(name, count);
}

} // namespace Db
