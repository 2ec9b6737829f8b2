#pragma once

#include <QString>

namespace Db {

class Transaction;

// Runs one statement of a script in the transaction, its text sent to the server as written:
// no parameters are looked for, so routine bodies may name their variables ":name". No result
// is read. Throws Db::Error.
void executeAsWritten(Transaction &transaction, const QString &sql);

} // namespace Db
