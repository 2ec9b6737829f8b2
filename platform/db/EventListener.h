#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace Db {

class Database;

namespace Internal {
class EventCallback;
}

// Listens for database events (POST_EVENT) posted by any connection; an event arrives when
// the transaction that posted it commits. Signals come on the thread that owns the listener;
// the client library's thread never uses the listener after it is stopped or destroyed.
class EventListener : public QObject
{
    Q_OBJECT

public:
    EventListener(Database &database, const QStringList &names, QObject *parent = nullptr);
    ~EventListener() override;

    const QStringList &names() const { return m_names; }
    // Registers with the server and returns once the server holds the registration, so that
    // every event committed after start() returns is signalled. Blocks until the server's
    // first answer (at most a few seconds); throws Db::Error when it does not come or the
    // registration fails.
    void start();
    void stop();
    bool isListening() const;

signals:
    // `count` posts of the event since the last signal
    void eventReceived(const QString &name, int count);

private:
    friend class Internal::EventCallback;
    void delivered(quint64 run, const QByteArray &counts);
    void queue();
    void awaitRegistration();

    Database *m_database; // not owned; outlives the listener
    QStringList m_names;
    QByteArray m_block;   // names with the counts last seen
    quint64 m_run = 0;    // counts the starts: a delivery of an earlier run is stale
    Internal::EventCallback *m_callback = nullptr; // reference counted by the client library
    void *m_events = nullptr; // the client's IEvents of the current wait
};

} // namespace Db
