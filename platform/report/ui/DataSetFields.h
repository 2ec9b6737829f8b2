#pragma once

#include <QStringList>

namespace Db {
class Database;
}

namespace Rpt {

// The fields of a dataset as the designer lists them: its statement is prepared, not run, in
// a read-only transaction that is rolled back at once, so no parameter needs a value.
struct DataSetFields
{
    QStringList names; // as the statement gives them (aliases, upper case unless quoted)
    QString error;     // the server's message when the statement does not prepare

    // Without a connection the error says so.
    static DataSetFields read(Db::Database *database, const QString &sql);
};

} // namespace Rpt
