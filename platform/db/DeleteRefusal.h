#pragma once

#include "Error.h"

#include <QVariant>

#include <functional>

namespace Db {

class Database;
class Transaction;

namespace Internal {

// The reason a delete was refused, in the user's words: what still refers to the row, by the
// foreign key's table and a count ("У протокола есть решения по фирмам: 2. Сначала удалите
// их."). `valueOf` gives a column of the row being deleted (NULL when the row has no such
// column: the count is then left out). Any other error comes back as it is. The engine's
// text stays in serverMessage() and goes to the log, not to the user.
// The catalogue and the count are read in `transaction`.
Error explainDeleteRefusal(Database &database, Transaction &transaction, const Error &error,
                           const std::function<QVariant(const QString &column)> &valueOf);

} // namespace Internal
} // namespace Db
