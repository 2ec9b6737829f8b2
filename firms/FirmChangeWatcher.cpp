/*
 * Reports which firms other clients changed by combining the server's "firm" event with the
 * change_log table. start registers the listener first and then reads the current highest change
 * id, remembering every id within lateMargin below it. Each event starts a single-shot timer
 * unless one is already running, so a burst of events leads to one readChanges a moment later.
 * readChanges reads the ids above m_last minus lateMargin, skips those already seen, collects
 * their firm ids and signals them. It then forgets the seen ids that can no longer come back. The
 * database and the transaction belong to the caller and must outlive the watcher.
 */
#include "FirmChangeWatcher.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/EventListener.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QLoggingCategory>

namespace Firms {

namespace {

Q_LOGGING_CATEGORY(firmChangesLog, "virda.firms.changes")

const char eventName[] = "firm";
// how far below the highest change read a change may still arrive (a transaction that
// took its number before others and committed after them)
const qint64 lateMargin = 500;
// The wait after the first event before reading. Events arriving during the wait do not restart
// it, so a steady stream is still read every 150 ms.
const int delayMs = 150;

} // namespace

FirmChangeWatcher::FirmChangeWatcher(Db::Database &database, Db::Transaction &transaction,
                                     QObject *parent)
    : QObject(parent)
    , m_database(&database)
    , m_transaction(&transaction)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(delayMs);
    // Wiring the timer here means every reading after start happens in readChanges.
    connect(&m_delay, &QTimer::timeout, this, &FirmChangeWatcher::readChanges);
}

FirmChangeWatcher::~FirmChangeWatcher() = default;

bool FirmChangeWatcher::isListening() const
{
    return m_listener && m_listener->isListening();
}

bool FirmChangeWatcher::start()
{
    // A repeated start while listening reads nothing again and keeps m_last and m_seen as they
    // are.
    if (isListening())
        return true;
    try {
        // listening first: a change logged while the start is read is signalled as well
        m_listener = std::make_unique<Db::EventListener>(
            *m_database, QStringList{QString::fromLatin1(eventName)});
        // Only the timer start happens per event; what changed comes from the log, not from the
        // event.
        connect(m_listener.get(), &Db::EventListener::eventReceived, this, [this] {
            if (!m_delay.isActive())
                m_delay.start();
        });
        m_listener->start();
        Db::Query query(*m_database, *m_transaction);
        query.setSql(QStringLiteral(
            "select first 1 id from change_log order by changed_at desc"));
        query.execute();
        // An empty log gives 0, so the window query reads ids above -500, which is every id.
        m_last = query.next() ? query.value(0).toLongLong() : 0;
        query.close();
        query.setSql(QStringLiteral("select id from change_log where id > ?"));
        // For example, if the newest change has id 1200, ids 701 and above are marked seen and are
        // never reported as new.
        query.setParameters({m_last - lateMargin});
        query.execute();
        while (query.next()) {
            const qint64 id = query.value(0).toLongLong();
            m_seen.insert(id);
            m_last = qMax(m_last, id);
        }
        query.close();
        return true;
    } catch (const Db::Error &error) {
        qCWarning(firmChangesLog, "other users' changes are not followed: %s", error.what());
        m_listener.reset();
        return false;
    }
}

void FirmChangeWatcher::readChanges()
{
    QSet<qint64> firms;
    try {
        // Reading again below the highest id catches a transaction that committed late with a
        // lower id. For example, with m_last 1200 the floor is 700, so an unseen id 950 is still
        // reported, and m_seen keeps ids already read from being reported twice.
        const qint64 floor = m_last - lateMargin;
        Db::Query query(*m_database, *m_transaction);
        query.setSql(QStringLiteral("select id, firm_id from change_log where id > ?"));
        query.setParameters({floor});
        query.execute();
        while (query.next()) {
            const qint64 id = query.value(0).toLongLong();
            if (m_seen.contains(id))
                continue;
            m_seen.insert(id);
            m_last = qMax(m_last, id);
            // A log row without a firm is marked seen but names no firm.
            if (!query.value(1).isNull())
                firms.insert(query.value(1).toLongLong());
        }
        query.close();
        // The next query reads only ids above the new floor, so ids at or below it need not be
        // remembered. For example, once m_last reaches 1300, ids up to 800 are dropped from
        // m_seen.
        const qint64 kept = m_last - lateMargin;
        m_seen.removeIf([kept](qint64 id) { return id <= kept; });
    } catch (const Db::Error &error) {
        // On a read error nothing is signalled; the next event starts the timer and tries again.
        qCWarning(firmChangesLog, "other users' changes not read: %s", error.what());
        return;
    }
    // A reading that finds only seen ids, or only rows without a firm, emits nothing.
    if (!firms.isEmpty())
        emit firmsChanged(firms);
}

} // namespace Firms
