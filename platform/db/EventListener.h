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
// the transaction that posted it commits. Signals come on the thread that owns the listener.
class EventListener : public QObject
{
    Q_OBJECT

public:
    EventListener(Database &database, const QStringList &names, QObject *parent = nullptr);
    ~EventListener() override;

    const QStringList &names() const { return m_names; }
    // Registers with the server; throws Db::Error.
    void start();
    void stop();
    bool isListening() const;

signals:
    // `count` posts of the event since the last signal
    void eventReceived(const QString &name, int count);

private:
    friend class Internal::EventCallback;
    void delivered(const QByteArray &counts);
    void queue();

    Database *m_database; // not owned; outlives the listener
    QStringList m_names;
    QByteArray m_block;   // names with the counts last seen
    bool m_baseline = true;
    Internal::EventCallback *m_callback = nullptr; // reference counted by the client library
    void *m_events = nullptr; // the client's IEvents of the current wait
};

} // namespace Db
