#pragma once

#include <QObject>
#include <QSet>
#include <QTimer>

#include <memory>

namespace Db {
class Database;
class EventListener;
class Transaction;
}

namespace Firms {

// Tells which firms other people changed: the server posts the event "firm" when a firm, its
// decisions, account, people or inspections change, and the change log names the firms.
// Events coming close together are read once, a moment after the first.
class FirmChangeWatcher : public QObject
{
    Q_OBJECT

public:
    FirmChangeWatcher(Db::Database &database, Db::Transaction &transaction,
                      QObject *parent = nullptr);
    ~FirmChangeWatcher() override;

    // Starts listening from the changes logged by now; false (logged) when the server does
    // not take the registration: the window then goes without.
    bool start();
    bool isListening() const;
    // Reads the changes logged since the last reading and signals their firms.
    void readChanges();

signals:
    void firmsChanged(const QSet<qint64> &firms);

private:
    Db::Database *m_database;       // not owned
    Db::Transaction *m_transaction; // not owned
    std::unique_ptr<Db::EventListener> m_listener;
    QTimer m_delay;
    qint64 m_last = 0;   // the highest change read
    QSet<qint64> m_seen; // the changes read near it: a change committed late has a lower id
};

} // namespace Firms
