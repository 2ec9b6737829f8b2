/*
 * Defines the database layer's logging category and builds an Error, keeping a UTF-8 copy of the
 * user's text for what().
 */
#include "Error.h"

#include "DbLogging.h"

Q_LOGGING_CATEGORY(dbLog, "virda.db")

namespace Db {

Error::Error(ErrorKind kind, const QString &userText, const QString &serverMessage, int sqlCode,
             const QList<qint64> &gdsCodes)
    : m_kind(kind)
    , m_userText(userText)
    , m_serverMessage(serverMessage)
    , m_sqlCode(sqlCode)
    , m_gdsCodes(gdsCodes)
    , m_what(userText.toUtf8())
{
}

} // namespace Db
