#pragma once

// Private to platform/db: the Firebird client objects behind Database, Transaction and Query.

#include "Error.h"
#include "Query.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace Db {

class Database;
class Transaction;

namespace Internal {

// Holders of client objects. A reference-counted interface (statement, cursor, metadata,
// blob, service) is released and a builder is disposed when its holder leaves scope, so a
// failure between getting one and handing it on leaks nothing. Operations that end an
// object and can fail (close, detach) stay explicit calls: after one succeeds the holder
// lets go of the object with release() and does nothing more.
struct ReleaseObject
{
    template<class T>
    void operator()(T *object) const { object->release(); }
};
struct DisposeObject
{
    template<class T>
    void operator()(T *object) const { object->dispose(); }
};
template<class T>
using Released = std::unique_ptr<T, ReleaseObject>;
template<class T>
using Disposed = std::unique_ptr<T, DisposeObject>;
using XpbBuilder = Disposed<Firebird::IXpbBuilder>;

// The client library, loaded by file name once per process and never unloaded.
struct ClientLibrary
{
    Firebird::IMaster *master = nullptr;
    Firebird::IUtil *util = nullptr;
    Firebird::IProvider *provider = nullptr;
    ISC_LONG (*sqlcode)(const ISC_STATUS *) = nullptr;
    ISC_STATUS (*getDatabaseHandle)(ISC_STATUS *, isc_db_handle *, void *) = nullptr;

    // Throws Error (Settings) when the library or its entry point cannot be had.
    static ClientLibrary &load(const QString &fileName);
};

// A status object for one call sequence; converts failures into Db::Error.
class Status
{
public:
    explicit Status(ClientLibrary &client);
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    Firebird::ThrowStatusWrapper *operator&() { return &m_wrapper; }
    Firebird::ThrowStatusWrapper &wrapper() { return m_wrapper; }

private:
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Turns a failed status into our error, decided by its GDS codes.
Error makeError(ClientLibrary &client, const Firebird::IStatus *status);
Error conversionError(const QString &userText);

struct Connection
{
    ClientLibrary *client = nullptr;
    Firebird::IAttachment *attachment = nullptr;
    int dialect = 3;
    bool utf8 = true;          // text arrives as UTF-8
    QByteArray charsetName;    // the connection character set otherwise
    QList<Transaction *> transactions; // registered while they exist
    QList<Query *> queries;

    QString decodeText(const char *data, int length) const;
    QByteArray encodeText(const QString &text) const;
};

struct TransactionHandle
{
    Firebird::ITransaction *transaction = nullptr;
};

// One described column or parameter of a message.
struct MessageField
{
    unsigned type = 0;     // SQL_* without the nullable bit
    int subType = 0;
    unsigned length = 0;   // bytes
    int scale = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

struct Message
{
    Released<Firebird::IMessageMetadata> metadata;
    QList<MessageField> fields;
    QByteArray buffer;

    void describe(Status &status, Firebird::IMessageMetadata *metadata);
    void reset();
    unsigned char *data() { return reinterpret_cast<unsigned char *>(buffer.data()); }
    const unsigned char *data() const
    {
        return reinterpret_cast<const unsigned char *>(buffer.constData());
    }
};

struct StatementHandle
{
    Released<Firebird::IStatement> statement;
    Released<Firebird::IResultSet> cursor;
    Message input;
    Message output;
    unsigned type = 0;
    unsigned flags = 0;
    bool hasRow = false;

    void releaseAll(); // releases without talking to the server
};

FieldKind fieldKind(const MessageField &field);
ColumnInfo columnInfo(const MessageField &field, Firebird::IMessageMetadata *metadata,
                      Status &status, unsigned index);

// Conversions between message buffers and QVariant; each is tested in tst_fbvalues.
QVariant readValue(Connection &connection, Firebird::ITransaction *transaction,
                   const MessageField &field, const unsigned char *message);
void writeValue(Connection &connection, Firebird::ITransaction *transaction,
                const MessageField &field, unsigned char *message, const QVariant &value,
                const QString &parameterName);

} // namespace Internal
} // namespace Db
