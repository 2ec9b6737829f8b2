/*
 * Hashes blob ids so they can serve as hash keys, and reads a blob's content by passing its id to
 * the same value reader that a fetched blob column uses. The id goes into a message buffer laid
 * out for one nullable blob field. A Firebird exception becomes a Db::Error, and a lost connection
 * is recorded on the database before that error is rethrown.
 */
#include "Blob.h"

#include "Database.h"
#include "DbTexts.h"
#include "FbInternal.h"
#include "Transaction.h"

#include <QHashFunctions>

#include <cstring>

namespace Db {

size_t qHash(const BlobId &id, size_t seed) noexcept
{
    // High goes into the upper 32 bits and low into the lower, so the hash covers the whole 64-bit
    // id; high 1 and low 2 hash as 0x100000002.
    return ::qHash((quint64(id.high) << 32) | id.low, seed);
}

QByteArray readBlob(Database &database, Transaction &transaction, const BlobId &id)
{
    if (!transaction.isActive())
        transaction.start();
    Internal::Connection &connection = database.connection();
    if (!connection.attachment)
        throw Error(ErrorKind::Other, Texts::notConnected());
    // read as a fetched column holding this id is read
    Internal::MessageField field;
    field.type = SQL_BLOB;
    field.subType = 0;
    field.offset = 0;
    // The null indicator sits right after the quad, and the zero initialiser below leaves it at 0,
    // so the value reads as present.
    field.nullOffset = sizeof(ISC_QUAD);
    unsigned char message[sizeof(ISC_QUAD) + sizeof(short)] = {};
    ISC_QUAD quad;
    quad.gds_quad_high = ISC_LONG(id.high);
    quad.gds_quad_low = ISC_ULONG(id.low);
    // Copied byte by byte because the unsigned char buffer gives no alignment for an ISC_QUAD.
    std::memcpy(message, &quad, sizeof quad);
    try {
        return Internal::readValue(connection, transaction.handle().transaction, field, message)
            .toByteArray();
    } catch (const Firebird::FbException &e) {
        // Translated with the connection's client, so the kind tells a lost connection from other
        // failures.
        const Error error = Internal::makeError(*connection.client, e.getStatus());
        if (error.kind() == ErrorKind::LostConnection)
            database.markConnectionLost();
        throw error;
    }
}

} // namespace Db
