#pragma once

#include "ConnectionSettings.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace Db {

class Error;
class Query;
class Transaction;

namespace Internal {
struct Connection;
}

// What the login prompt shows and returns.
struct LoginData
{
    QString databaseName; // shown, not edited
    QString userName;
    QString password;
    QString roleName;
};

// One connection to a Firebird database through the client library named in the settings.
// Lives on one thread. Every failing operation throws Db::Error, except execute().
class Database
{
public:
    // Returns false when the user cancels.
    using LoginPrompt = std::function<bool(LoginData &data)>;

    explicit Database(const ConnectionSettings &settings = ConnectionSettings());
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const ConnectionSettings &settings() const { return m_settings; }
    ConnectionSettings &settings() { return m_settings; }

    // With the login prompt on, open() asks the prompt for the user name, password and role
    // before it connects; the values entered are used for this attempt only.
    void setLoginPromptEnabled(bool enabled) { m_loginPromptEnabled = enabled; }
    bool isLoginPromptEnabled() const { return m_loginPromptEnabled; }
    void setLoginPrompt(LoginPrompt prompt) { m_loginPrompt = std::move(prompt); }

    // Opens the connection; does nothing when it is open already.
    void open();
    // Opens the connection again after it was lost, with the login it was last made with
    // (no prompt); does nothing when it is open.
    void reconnect();
    // Closes the connection; transactions still active on it are rolled back.
    void close();
    bool isConnected() const;

    // Creates a new empty database file (character set UTF8) with these settings and opens it.
    void create(int pageSize = 8192);

    QString databaseName() const { return m_settings.databaseName; }
    QString serverPart() const { return m_settings.serverPart(); }
    QString filePart() const { return m_settings.filePart(); }
    // The user and role the server sees, read after connecting ("SYSDBA", "NONE").
    QString currentUser() const { return m_currentUser; }
    QString currentRole() const { return m_currentRole; }
    // The user name and password the open connection was made with (typed at the prompt or
    // stored); kept in memory only, for services that need to log in again.
    QString loginUserName() const { return m_loginUserName; }
    QString loginPassword() const { return m_loginPassword; }
    // The legacy handle of the open attachment, for libraries written against the old API.
    quintptr nativeHandle() const;

    // Runs one statement in the connection's short internal transaction (started for it
    // unless already active, committed afterwards, rolled back on failure and the error
    // thrown again) and returns the given column of the first row, or NULL when there is
    // no row. A statement that yields no columns returns false.
    QVariant queryValue(const QString &sql, int column = 0, const QVariantList &params = {});
    // Runs the statement the same way; returns false on any failure and never throws.
    // The failure is kept in lastError().
    bool execute(const QString &sql, const QVariantList &params = {}) noexcept;
    const QString &lastError() const { return m_lastError; }

    // The descriptions of a table's columns (RDB$DESCRIPTION), by upper-case column name;
    // columns without one are absent. Read once per table while this object lives; throws
    // Db::Error when the catalogue cannot be read.
    const QHash<QString, QString> &columnDescriptions(const QString &relation);

    // Marks the connection lost: the attachment is dropped without talking to the server.
    // Called by the layer when an operation reports a lost connection.
    void markConnectionLost();
    // Called once each time the connection is found lost.
    void setConnectionLostHandler(std::function<void()> handler) { m_lostHandler = std::move(handler); }

    Internal::Connection &connection() const; // for Transaction and Query only

private:
    void attach(const LoginData &login, bool create, int pageSize);
    void readSessionInfo();
    // Runs one statement in the short internal transaction and hands the executed query to
    // `read` before the commit.
    void runInInternalTransaction(const QString &sql, const QVariantList &params,
                                  const std::function<void(Query &query)> &read);

    ConnectionSettings m_settings;
    bool m_loginPromptEnabled = false;
    LoginPrompt m_loginPrompt;
    std::unique_ptr<Internal::Connection> m_connection;
    std::unique_ptr<Transaction> m_internalTransaction;
    QString m_loginUserName;
    QString m_loginPassword;
    QString m_loginRole;
    std::function<void()> m_lostHandler;
    QString m_currentUser;
    QString m_currentRole;
    QString m_lastError;
    QHash<QString, QHash<QString, QString>> m_columnDescriptions;
};

} // namespace Db
