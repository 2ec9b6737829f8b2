/*
 * Sends one statement text straight to the attachment, with no ParsedSql step, after checking for
 * an attachment and starting the transaction if needed; a client error becomes Db::Error, and a
 * lost connection is reported to the database first.
 */
#include "ScriptStatement.h"

#include "Database.h"
#include "DbTexts.h"
#include "FbInternal.h"
#include "Transaction.h"

namespace Db {

void executeAsWritten(Transaction &transaction, const QString &sql)
{
    Internal::Connection &connection = transaction.database().connection();
    if (!connection.attachment)
        throw Error(ErrorKind::Other, Texts::notConnected());
    if (!transaction.isActive())
        transaction.start();
    Internal::Status status(*connection.client);
    try {
        const QByteArray text = sql.toUtf8();
        // The null metadata and buffers pass no parameters and read no output.
        connection.attachment->execute(&status, transaction.handle().transaction, 0,
                                       text.constData(), unsigned(connection.dialect), nullptr,
                                       nullptr, nullptr, nullptr);
    } catch (const Firebird::FbException &e) {
        const Error error = Internal::makeError(*connection.client, e.getStatus());
        if (error.kind() == ErrorKind::LostConnection)
            transaction.database().markConnectionLost();
        throw error;
    }
}

} // namespace Db
