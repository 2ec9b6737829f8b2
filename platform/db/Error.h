#pragma once

#include <QList>
#include <QString>

#include <exception>

namespace Db {

enum class ErrorKind {
    Other,
    UserException,  // an exception raised by a server routine; userText() is its own message
    ForeignKey,
    UniqueKey,
    Check,
    NotValid,       // a NOT NULL column left empty or a domain check refused
    LockConflict,   // another user changes the same row
    RecordChanged,  // the row was changed or deleted by another user since it was read
    LostConnection,
    Conversion,     // a value that does not fit the column or parameter it goes to
    Settings,       // connection settings that cannot work (dialect, client library)
    LoginCancelled, // the login prompt was cancelled; there is no server text
    NoPermission,   // the user's login and role have no right to the operation
};

// The one error type of the database layer. It carries what the server said (its text,
// SQL code and GDS codes) and the Russian text for the user.
class Error : public std::exception
{
public:
    Error(ErrorKind kind, const QString &userText, const QString &serverMessage = QString(),
          int sqlCode = 0, const QList<qint64> &gdsCodes = {});

    ErrorKind kind() const { return m_kind; }
    const QString &userText() const { return m_userText; }
    // The server's own text, empty for errors raised by the client side.
    const QString &serverMessage() const { return m_serverMessage; }
    int sqlCode() const { return m_sqlCode; }
    const QList<qint64> &gdsCodes() const { return m_gdsCodes; }
    bool hasGdsCode(qint64 code) const { return m_gdsCodes.contains(code); }
    // For a user exception: the exception's name; for key errors: the constraint's name.
    const QString &objectName() const { return m_objectName; }
    void setObjectName(const QString &name) { m_objectName = name; }

    // The user's text in UTF-8: what the program's error guard shows.
    const char *what() const noexcept override { return m_what.constData(); }

private:
    ErrorKind m_kind;
    QString m_userText;
    QString m_serverMessage;
    int m_sqlCode;
    QList<qint64> m_gdsCodes;
    QString m_objectName;
    QByteArray m_what;
};

} // namespace Db
