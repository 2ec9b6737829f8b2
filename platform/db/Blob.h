#pragma once

#include <QByteArray>
#include <QMetaType>

namespace Db {

class Database;
class Transaction;

// The id of a binary blob whose content has not been read: what a dataset's row holds for
// such a field until its content is asked for. Given as a statement's parameter, it writes
// that same blob without sending its content again.
struct BlobId
{
    quint32 high = 0;
    quint32 low = 0;

    friend bool operator==(const BlobId &, const BlobId &) = default;
};

size_t qHash(const BlobId &id, size_t seed = 0) noexcept;

// Reads a blob's whole content in `transaction` (started when it is not active), the
// transaction the id was fetched in or one that sees the same row. Throws Db::Error.
QByteArray readBlob(Database &database, Transaction &transaction, const BlobId &id);

} // namespace Db

Q_DECLARE_METATYPE(Db::BlobId)
