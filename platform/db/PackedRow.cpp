/*
 * Stores a row of QVariant values in one heap block and reads single columns back without
 * unpacking the rest. The block opens with two bytes holding the column count and a wide-offsets
 * flag. Next come count + 1 offsets from the block start, two or four bytes each, then each
 * column's bytes as a Tag byte followed by a payload. A column's length is the gap to the next
 * offset, so payloads carry no lengths. pack builds the body in a thread-local buffer and
 * allocates the block once; at, textAt and unpack read it through offsetOf.
 */
#include "PackedRow.h"

#include "Blob.h"
#include "Decimal.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>

#include <cstring>
#include <string>
#include <vector>

namespace Db::Internal {

namespace {

// The first two bytes of a block: the column count, and this bit when the offsets after it
// take four bytes each instead of two (a row of more than 64 KB). A select list of Firebird
// stays far below 32 768 columns, its message being limited to 64 KB.
constexpr quint16 kWideOffsets = 0x8000;

// What a column's bytes start with. NULL takes no bytes at all.
enum Tag : char {
    // Each enumerator's value is the first byte of a packed column.
    TypedNull,
    Text,
    Int,
    LongLong,
    Bool,
    Double,
    Date,
    Time,
    DateTime,
    DecimalValue,
    Bytes,
    Blob,
    Streamed,
};

template <typename T> void put(std::string &data, const T &value)
{
    // Values are copied in the machine's own byte order. get reads through memcpy because column
    // bytes can start at any offset, not aligned for T.
    data.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <typename T> T get(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A whole number in the fewest of 1, 2, 4 or 8 bytes that hold it; the length of what is
// left of its column tells which.
void putWhole(std::string &data, qint64 value)
{
    // Each width is tested by casting and comparing back: 100 fits qint8, while 300 wraps in one
    // byte and so takes two, and 70000 takes four.
    if (value == qint8(value))
        put<qint8>(data, qint8(value));
    else if (value == qint16(value))
        put<qint16>(data, qint16(value));
    else if (value == qint32(value))
        put<qint32>(data, qint32(value));
    else
        put<qint64>(data, value);
}

qint64 getWhole(const char *p, qsizetype width)
{
    switch (width) {
    case 1:
        return get<qint8>(p);
    case 2:
        return get<qint16>(p);
    case 4:
        return get<qint32>(p);
    case 8:
        return get<qint64>(p);
    // A width other than 1, 2, 4 or 8 reads as 0.
    default:
        return 0;
    }
}

void packValue(std::string &data, const QVariant &value)
{
    // An invalid QVariant writes nothing, so its column has length 0 and reads back invalid.
    if (!value.isValid())
        return;
    // A null of any other type keeps its type id, so unpacking gives back a null of that type.
    // Null Decimal and BlobId values go to their own branches below instead.
    if (value.isNull() && value.typeId() != QMetaType::fromType<Decimal>().id()
        && value.typeId() != QMetaType::fromType<BlobId>().id()) {
        data.push_back(TypedNull);
        putWhole(data, value.typeId());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString: {
        // The offsets bound the text, so an empty string is just the tag byte.
        const QByteArray text = static_cast<const QString *>(value.constData())->toUtf8();
        data.push_back(Text);
        data.append(text.constData(), size_t(text.size()));
        return;
    }
    case QMetaType::Int:
        data.push_back(Int);
        putWhole(data, value.toInt());
        return;
    case QMetaType::LongLong:
        data.push_back(LongLong);
        putWhole(data, value.toLongLong());
        return;
    case QMetaType::Bool:
        data.push_back(Bool);
        data.push_back(char(value.toBool() ? 1 : 0));
        return;
    case QMetaType::Double:
        data.push_back(Double);
        put<double>(data, value.toDouble());
        return;
    case QMetaType::QDate:
        data.push_back(Date);
        // Dates are stored as Julian day numbers in the fewest bytes that hold them.
        putWhole(data, value.toDate().toJulianDay());
        return;
    case QMetaType::QTime:
        data.push_back(Time);
        put<qint32>(data, value.toTime().msecsSinceStartOfDay());
        return;
    case QMetaType::QDateTime: {
        // a date and a time of day, as the database gives them (no zone)
        const QDateTime moment = value.toDateTime();
        data.push_back(DateTime);
        // The fixed-width parts come first: four bytes of milliseconds and one of the time spec.
        // The variable-width Julian day follows, and unpackValue finds its width as what is left
        // after those five bytes.
        put<qint32>(data, moment.time().msecsSinceStartOfDay());
        put<qint8>(data, qint8(moment.timeSpec()));
        putWhole(data, moment.date().toJulianDay());
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        data.push_back(Bytes);
        data.append(bytes.constData(), size_t(bytes.size()));
        return;
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal decimal = value.value<Decimal>();
        data.push_back(DecimalValue);
        // One byte of scale, then the units at their smallest width.
        put<qint8>(data, qint8(decimal.scale()));
        putWhole(data, decimal.units());
        return;
    }
    if (value.metaType() == QMetaType::fromType<BlobId>()) {
        data.push_back(Blob);
        put<BlobId>(data, value.value<BlobId>());
        return;
    }
    // Any other type goes through QDataStream, which writes the type along with the value.
    QByteArray streamed;
    QDataStream stream(&streamed, QIODevice::WriteOnly);
    stream << value;
    data.push_back(Streamed);
    data.append(streamed.constData(), size_t(streamed.size()));
}

QVariant unpackValue(const char *p, qsizetype length)
{
    if (length <= 0)
        return QVariant();
    // Every payload follows the single tag byte; size is what is left of the column.
    const char *body = p + 1;
    const qsizetype size = length - 1;
    switch (Tag(p[0])) {
    case TypedNull:
        return QVariant(QMetaType(int(getWhole(body, size))));
    case Text:
        // an empty text is not NULL
        return size == 0 ? QStringLiteral("") : QString::fromUtf8(body, size);
    case Int:
        return int(getWhole(body, size));
    case LongLong:
        return qlonglong(getWhole(body, size));
    case Bool:
        return body[0] != 0;
    case Double:
        return get<double>(body);
    case Date:
        return QDate::fromJulianDay(getWhole(body, size));
    case Time:
        return QTime::fromMSecsSinceStartOfDay(get<qint32>(body));
    case DateTime:
        return QDateTime(QDate::fromJulianDay(getWhole(body + 5, size - 5)),
                         QTime::fromMSecsSinceStartOfDay(get<qint32>(body)),
                         Qt::TimeSpec(get<qint8>(body + 4)));
    case DecimalValue:
        return QVariant::fromValue(Decimal(getWhole(body + 1, size - 1), get<qint8>(body)));
    case Bytes:
        // Empty bytes come back as a non-null empty QByteArray, just as empty text comes back as a
        // non-null string.
        return size == 0 ? QByteArray("") : QByteArray(body, size);
    case Blob:
        return QVariant::fromValue(get<BlobId>(body));
    case Streamed: {
        QVariant value;
        // fromRawData does not copy; the column bytes outlive the stream, which ends with this
        // block.
        QDataStream stream(QByteArray::fromRawData(body, size));
        stream >> value;
        return value;
    }
    }
    return QVariant();
}

bool hasWideOffsets(const char *data)
{
    return get<quint16>(data) & kWideOffsets;
}

// Where the bytes of a column begin; the one past the last column is the end of the block.
qsizetype offsetOf(const char *data, int column)
{
    // Offset n sits at byte 2 + 2n, or at 2 + 4n in a wide block.
    return hasWideOffsets(data) ? qsizetype(get<quint32>(data + 2 + 4 * column))
                                : qsizetype(get<quint16>(data + 2 + 2 * column));
}

} // namespace

// Starts without a block and copies through operator=.
PackedRow::PackedRow(const PackedRow &other)
{
    *this = other;
}

PackedRow &PackedRow::operator=(const PackedRow &other)
{
    if (this == &other)
        return *this;
    // The copy takes exactly byteSize bytes, up to the end offset; a row without a block copies as
    // one without a block.
    const qsizetype bytes = other.byteSize();
    std::unique_ptr<char[]> copy(bytes > 0 ? new char[size_t(bytes)] : nullptr);
    if (bytes > 0)
        std::memcpy(copy.get(), other.m_data.get(), size_t(bytes));
    m_data = std::move(copy);
    return *this;
}

PackedRow PackedRow::pack(const QVariantList &values)
{
    const int count = int(values.size());
    PackedRow row;
    // A row of no columns has no block, and size() and byteSize() then give 0.
    if (count == 0)
        return row;
    // the values go to a buffer kept between rows first, so that the block is allocated once
    // at its final size
    thread_local std::string body;
    // The thread-local buffers keep their capacity across rows packed on one thread, because
    // clear() empties them without freeing.
    thread_local std::vector<size_t> ends;
    body.clear();
    ends.clear();
    for (const QVariant &value : values) {
        packValue(body, value);
        ends.push_back(body.size());
    }
    // Two-byte offsets are used while the whole block, header included, fits in 0xFFFF bytes,
    // since the last offset is the block's end. Three columns with 100 body bytes need 2 + 2·4 =
    // 10 header bytes, 110 in all, so the block stays narrow. Past 65 535 bytes the header grows
    // to 2 + 4·(count + 1).
    const size_t narrowHead = 2 + 2 * size_t(count + 1);
    const bool wide = narrowHead + body.size() > 0xFFFF;
    const size_t head = wide ? 2 + 4 * size_t(count + 1) : narrowHead;
    row.m_data.reset(new char[head + body.size()]);
    char *data = row.m_data.get();
    // The count shares its two bytes with the flag, which is why size() masks the flag off.
    const quint16 first = quint16(count) | (wide ? kWideOffsets : 0);
    std::memcpy(data, &first, sizeof first);
    auto setOffset = [data, wide](int column, size_t offset) {
        if (wide) {
            const quint32 value = quint32(offset);
            std::memcpy(data + 2 + 4 * column, &value, sizeof value);
        } else {
            const quint16 value = quint16(offset);
            std::memcpy(data + 2 + 2 * column, &value, sizeof value);
        }
    };
    // Offsets are absolute: the first column begins right after the header, and each next one at
    // the header plus the previous column's end in the body.
    setOffset(0, head);
    for (int column = 0; column < count; ++column)
        setOffset(column + 1, head + ends[size_t(column)]);
    std::memcpy(data + head, body.data(), body.size());
    return row;
}

int PackedRow::size() const
{
    return m_data ? int(get<quint16>(m_data.get()) & ~kWideOffsets) : 0;
}

qsizetype PackedRow::byteSize() const
{
    return m_data ? offsetOf(m_data.get(), size()) : 0;
}

QVariant PackedRow::at(int column) const
{
    // A column outside the row reads as invalid, as does one packed from an invalid value.
    if (column < 0 || column >= size())
        return QVariant();
    const char *data = m_data.get();
    const qsizetype begin = offsetOf(data, column);
    return unpackValue(data + begin, offsetOf(data, column + 1) - begin);
}

std::optional<QString> PackedRow::textAt(int column) const
{
    if (column < 0 || column >= size())
        return std::nullopt;
    const char *data = m_data.get();
    const qsizetype begin = offsetOf(data, column);
    const qsizetype length = offsetOf(data, column + 1) - begin;
    // Reads text straight from the block without building a QVariant; NULL, any other tag or an
    // out-of-range column gives nullopt.
    if (length <= 0 || Tag(data[begin]) != Text)
        return std::nullopt;
    return length == 1 ? QStringLiteral("") : QString::fromUtf8(data + begin + 1, length - 1);
}

QVariantList PackedRow::unpack() const
{
    QVariantList values;
    const int count = size();
    values.reserve(count);
    for (int column = 0; column < count; ++column)
        values.append(at(column));
    return values;
}

} // namespace Db::Internal
