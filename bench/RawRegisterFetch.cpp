/*
 * Reads a statement's rows through the client's OO API with nothing in between, timing the first
 * and the last row and folding every decoded value into a checksum. Client holds the master
 * interface, one throwing status wrapper and the attachment made once in the constructor. Each run
 * starts a fresh read-only, read-committed transaction. describe turns message metadata into
 * offsets, Client::decode reads each column out of the raw row buffer, and mix adds the result to
 * the checksum.
 */
#include "RawRegisterFetch.h"

#include <firebird/Interface.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

using namespace Firebird;

namespace {

using Clock = std::chrono::steady_clock;
using Timestamp = std::chrono::sys_time<std::chrono::microseconds>;
// A decoded value: NULL, integer (scaled for numerics), floating, text, date, timestamp.
using Value = std::variant<std::monostate, bool, qint64, double, std::string,
                           std::chrono::sys_days, Timestamp>;

// Subtracting this from a stored date gives days since the Unix epoch, e.g. 40588 becomes 1, which
// is 1970-01-02.
constexpr int UnixEpochMjd = 40587; // 1970-01-01 as a day count from 1858-11-17

// Where a column sits in the message buffer: the value and its null indicator are found at their
// own byte offsets from the start of the row.
struct Column
{
    unsigned type;
    int subType;
    int scale;
    unsigned length;
    unsigned offset;
    unsigned nullOffset;
};

// memcpy reads the value from the byte buffer without relying on its alignment or breaking
// aliasing rules.
template<typename T>
T load(const unsigned char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

std::vector<Column> describe(ThrowStatusWrapper &status, IMessageMetadata *metadata)
{
    std::vector<Column> columns;
    const unsigned count = metadata->getCount(&status);
    for (unsigned i = 0; i < count; ++i)
        columns.push_back({metadata->getType(&status, i) & ~1u, metadata->getSubType(&status, i),
                           metadata->getScale(&status, i), metadata->getLength(&status, i),
                           metadata->getOffset(&status, i), metadata->getNullOffset(&status, i)});
    return columns;
}

quint64 mix(quint64 checksum, const Value &value)
{
    // Multiplying by 31 makes the result depend on the order of the values, and the variant index
    // separates the types; unsigned overflow simply wraps. Texts add only their length, and
    // doubles and timestamps add a constant 1.
    return checksum * 31 + value.index()
           + std::visit([](const auto &v) -> quint64 {
                 using T = std::decay_t<decltype(v)>;
                 if constexpr (std::is_same_v<T, std::string>)
                     return v.size();
                 else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, bool>)
                     return quint64(v);
                 else if constexpr (std::is_same_v<T, std::chrono::sys_days>)
                     return quint64(v.time_since_epoch().count());
                 else
                     return 1;
             }, value);
}

} // namespace

struct RawRegisterFetch::Client
{
    IMaster *master = fb_get_master_interface();
    ThrowStatusWrapper status{master->getStatus()};
    IAttachment *attachment = nullptr;

    // detach throws through the status wrapper on failure; releasing the interface instead keeps
    // that exception from leaving the destructor.
    ~Client()
    {
        if (attachment) {
            try {
                attachment->detach(&status);
            } catch (const FbException &) {
                attachment->release();
            }
        }
        status.dispose();
    }

    std::string readBlob(ITransaction *transaction, ISC_QUAD id)
    {
        IBlob *blob = attachment->openBlob(&status, transaction, &id, 0, nullptr);
        std::string text;
        char buffer[32 * 1024];
        for (;;) {
            unsigned got = 0;
            // Pieces are appended until the blob reports no more data, so a segment longer than
            // the buffer arrives over several calls.
            if (blob->getSegment(&status, sizeof buffer, buffer, &got) == IStatus::RESULT_NO_DATA)
                break;
            text.append(buffer, got);
        }
        blob->close(&status);
        return text;
    }

    Value decode(ITransaction *transaction, const Column &column, const unsigned char *row)
    {
        // A nonzero null indicator means SQL NULL, and the value bytes are then not read.
        if (load<short>(row + column.nullOffset))
            return std::monostate();
        const unsigned char *p = row + column.offset;
        switch (column.type) {
        case SQL_VARYING:
            // A varying value is a 2-byte length followed by that many bytes, e.g. 3 and then
            // "abc".
            return std::string(reinterpret_cast<const char *>(p + 2), load<unsigned short>(p));
        case SQL_TEXT: {
            std::string text(reinterpret_cast<const char *>(p), column.length);
            // For an all-space value, find_last_not_of gives npos, and npos + 1 wraps to 0, which
            // leaves an empty string.
            text.erase(text.find_last_not_of(' ') + 1);
            return text;
        }
        case SQL_SHORT:
            return qint64(load<qint16>(p));
        case SQL_LONG:
            return qint64(load<qint32>(p));
        case SQL_INT64:
            return load<qint64>(p);
        case SQL_DOUBLE:
            return load<double>(p);
        case SQL_BOOLEAN:
            return *p != 0;
        case SQL_TYPE_DATE:
            return std::chrono::sys_days(std::chrono::days(load<ISC_DATE>(p) - UnixEpochMjd));
        case SQL_TIMESTAMP:
            // The time of day sits 4 bytes after the date in units of 100 microseconds, e.g.
            // 36000000 times 100 µs is 3600 s, one hour.
            return Timestamp(std::chrono::sys_days(std::chrono::days(load<ISC_DATE>(p)
                                                                     - UnixEpochMjd)))
                   + std::chrono::microseconds(qint64(load<ISC_TIME>(p + 4)) * 100);
        case SQL_BLOB:
            return readBlob(transaction, load<ISC_QUAD>(p));
        default:
            // A type not handled above stops the run, so the checksum never silently leaves out a
            // column.
            throw std::runtime_error("column type not decoded: " + std::to_string(column.type));
        }
    }
};

namespace {

std::runtime_error failure(IMaster *master, const FbException &error)
{
    char text[1024];
    master->getUtilInterface()->formatStatus(text, sizeof text, error.getStatus());
    return std::runtime_error(text);
}

} // namespace

// If attach throws, the Client already made is still destroyed with the object's members, so its
// status is disposed.
RawRegisterFetch::RawRegisterFetch(const QByteArray &path)
    : m_client(std::make_unique<Client>())
{
    try {
        attach(path);
    } catch (const FbException &error) {
        throw failure(m_client->master, error);
    }
}

FetchTiming RawRegisterFetch::run(const QByteArray &sql, const QByteArray &parameter)
{
    try {
        return fetch(sql, parameter);
    } catch (const FbException &error) {
        throw failure(m_client->master, error);
    }
}

void RawRegisterFetch::attach(const QByteArray &path)
{
    Client &c = *m_client;
    IXpbBuilder *dpb = c.master->getUtilInterface()->getXpbBuilder(&c.status, IXpbBuilder::DPB,
                                                                   nullptr, 0);
    dpb->insertString(&c.status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&c.status, isc_dpb_lc_ctype, "UTF8");
    c.attachment = c.master->getDispatcher()->attachDatabase(
        &c.status, path.constData(), dpb->getBufferLength(&c.status), dpb->getBuffer(&c.status));
    dpb->dispose();
}

RawRegisterFetch::~RawRegisterFetch() = default;

FetchTiming RawRegisterFetch::fetch(const QByteArray &sql, const QByteArray &parameter)
{
    Client &c = *m_client;
    ThrowStatusWrapper &status = c.status;
    FetchTiming timing;
    // The clock starts before the transaction, so both times include starting it and preparing the
    // statement.
    const auto start = Clock::now();

    IXpbBuilder *tpb = c.master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::TPB,
                                                                   nullptr, 0);
    tpb->insertTag(&status, isc_tpb_read);
    tpb->insertTag(&status, isc_tpb_read_committed);
    tpb->insertTag(&status, isc_tpb_rec_version);
    ITransaction *transaction = c.attachment->startTransaction(
        &status, tpb->getBufferLength(&status), tpb->getBuffer(&status));
    tpb->dispose();

    IStatement *statement = c.attachment->prepare(&status, transaction, 0, sql.constData(), 3,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *input = statement->getInputMetadata(&status);
    std::vector<unsigned char> in(input->getMessageLength(&status));
    const std::vector<Column> parameters = describe(status, input);
    // Only the first parameter is filled; any others keep the zero-initialised contents of the
    // buffer.
    if (!parameters.empty()) { // a statement without parameters takes none
        const Column &bf = parameters.front();
        std::memset(in.data() + bf.nullOffset, 0, sizeof(short));
        if (bf.type == SQL_LONG) { // a key, given as its digits
            // toInt gives 0 for text that is not a number, e.g. "12" gives 12 and "x" gives 0.
            const qint32 key = parameter.toInt();
            std::memcpy(in.data() + bf.offset, &key, sizeof key);
        } else if (bf.type == SQL_VARYING) {
            const auto length = static_cast<unsigned short>(parameter.size());
            std::memcpy(in.data() + bf.offset, &length, sizeof length);
            std::memcpy(in.data() + bf.offset + 2, parameter.constData(), length);
        } else {
            // A fixed-width parameter is filled with spaces and then overlaid with the text, e.g.
            // "AB" in a 5-byte column becomes "AB   ".
            std::memset(in.data() + bf.offset, ' ', bf.length);
            std::memcpy(in.data() + bf.offset, parameter.constData(), size_t(parameter.size()));
        }
    }

    IMessageMetadata *output = statement->getOutputMetadata(&status);
    const std::vector<Column> columns = describe(status, output);
    std::vector<unsigned char> row(output->getMessageLength(&status));
    std::vector<Value> values(columns.size());
    IResultSet *cursor = statement->openCursor(&status, transaction, input, in.data(), output, 0);
    // The loop stops at the first result other than RESULT_OK, which normally means there are no
    // more rows.
    while (cursor->fetchNext(&status, row.data()) == IStatus::RESULT_OK) {
        for (size_t i = 0; i < columns.size(); ++i) {
            values[i] = c.decode(transaction, columns[i], row.data());
            timing.checksum = mix(timing.checksum, values[i]);
        }
        // The first-row time is taken after that row is decoded, so the decoding is included.
        if (++timing.rows == 1)
            timing.firstRowMs = milliseconds(Clock::now() - start);
    }
    cursor->close(&status);
    output->release();
    input->release();
    statement->free(&status);
    transaction->commit(&status);
    timing.totalMs = milliseconds(Clock::now() - start);
    return timing;
}
