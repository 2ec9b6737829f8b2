#include "EventListener.h"

#include "Database.h"
#include "DbTexts.h"
#include "FbInternal.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>

namespace Db {

using namespace Firebird;

namespace Internal {

// Called by the client library on a thread of its own; hands the counts over to the
// listener's thread.
class EventCallback : public IEventCallbackImpl<EventCallback, ThrowStatusWrapper>
{
public:
    explicit EventCallback(EventListener *listener) : m_listener(listener) {}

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
        EventListener *listener = m_listener;
        if (!listener)
            return;
        QMetaObject::invokeMethod(listener, [listener, counts] { listener->delivered(counts); },
                                  Qt::QueuedConnection);
    }
    void detach() { m_listener = nullptr; }

private:
    std::atomic<int> m_references{1};
    std::atomic<EventListener *> m_listener;
};

} // namespace Internal

namespace {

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
    m_baseline = true;
    m_callback = new Internal::EventCallback(this);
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

void EventListener::delivered(const QByteArray &counts)
{
    if (!m_events || counts.size() != m_block.size())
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
        if (!m_baseline && after > before)
            arrived.append({name, int(after - before)});
        offset = countOffset + 4;
    }
    m_block = counts;
    m_baseline = false;
    try {
        queue();
    } catch (const Error &) {
        // the connection is gone; nothing more will arrive
    }
    for (const auto &[name, count] : std::as_const(arrived))
        emit eventReceived(name, count);
}

} // namespace Db
