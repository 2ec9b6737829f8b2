/*
 * Lists a statement's column aliases by preparing it, without running it, inside a short
 * read-only, read-committed transaction. read turns a missing connection or a database error into
 * the error text instead of letting it escape.
 */
#include "DataSetFields.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportTexts.h"

namespace Rpt {

namespace {

QStringList preparedColumns(Db::Database &database, const QString &sql)
{
    Db::Transaction transaction(database, {QStringLiteral("read"), QStringLiteral("nowait"),
                                           QStringLiteral("rec_version"),
                                           QStringLiteral("read_committed")});
    QStringList names;
    {
        // The query lives in its own scope, so it is destroyed before the transaction is rolled
        // back.
        Db::Query query(transaction);
        query.setSql(sql);
        query.prepare();
        for (const Db::ColumnInfo &column : query.columns())
            names.append(column.alias);
    }
    if (transaction.isActive())
        transaction.rollback();
    return names;
}

} // namespace

DataSetFields DataSetFields::read(Db::Database *database, const QString &sql)
{
    DataSetFields fields;
    if (!database) {
        fields.error = Texts::noDatabase();
        return fields;
    }
    try {
        fields.names = preparedColumns(*database, sql);
    } catch (const Db::Error &error) {
        // The server's message is preferred; the error's user text is used only when the server
        // gave none.
        fields.error = error.serverMessage().isEmpty() ? error.userText()
                                                       : error.serverMessage();
    }
    return fields;
}

} // namespace Rpt
