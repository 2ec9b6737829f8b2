// Conversions between the client library's message buffers and QVariant values.

#include "Blob.h"
#include "Decimal.h"
#include "DbTexts.h"
#include "FbInternal.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <cstring>
#include <limits>

namespace Db::Internal {

using namespace Firebird;

namespace {

// These are character set ids as the metadata reports them once the collation byte is masked off.
// OCTETS data is read and written as raw bytes, and UTF8 allows four bytes per character.
constexpr unsigned CharsetOctets = 1;
constexpr unsigned CharsetUtf8 = 4;
// Adding this to an ISC_DATE gives QDate's Julian day: ISC_DATE 0 becomes day 2400001 and ISC_DATE
// 1 the day after.
constexpr qint64 JulianDayOfMjdZero = 2400001; // 1858-11-17, day 0 of ISC_DATE
// Blobs are read and written in pieces of at most this many bytes (32 KiB), which is also the size
// of readBlob's stack buffer.
constexpr unsigned BlobSegment = 32 * 1024;

template<typename T>
T load(const unsigned char *p)
{
    // Copying byte by byte reads a value at any offset of the message without relying on its
    // alignment.
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template<typename T>
void store(unsigned char *p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

bool isDecimal(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Decimal>();
}

bool isIntegral(const QVariant &value)
{
    // Bool is left out here; the callers that accept booleans as numbers test for it separately.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

QString shown(const QVariant &value)
{
    return isDecimal(value) ? value.value<Decimal>().toString() : value.toString();
}

// Bytes one character may take in this field's character set.
int bytesPerCharacter(const MessageField &field)
{
    // The field's length is in bytes, and this turns it into characters: a UTF8 VARCHAR(10)
    // reports 40 bytes and allows 10 characters, while any unlisted set counts one byte per
    // character.
    switch (field.charset) {
    case CharsetUtf8:
        return 4;
    case 3: // UNICODE_FSS
        return 3;
    default:
        return 1;
    }
}

// Characters of UTF-8 text: every byte that does not continue a sequence.
int characterCount(const QByteArray &utf8)
{
    int count = 0;
    for (const char c : utf8) {
        // A continuation byte has 10 in its top two bits, so a Cyrillic letter, which takes two
        // bytes, is counted once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

Decimal toDecimal(const QVariant &value, int scale, const QString &name)
{
    // Each input type has its own route to a Decimal at the column's scale; a route that gives no
    // value leaves the result empty, and the error text is worked out below.
    std::optional<Decimal> result;
    if (isDecimal(value)) {
        result = value.value<Decimal>().rescaled(scale);
    } else if (isIntegral(value) || value.typeId() == QMetaType::Bool) {
        result = Decimal::fromInteger(value.toLongLong()).rescaled(scale);
    } else if (isFloating(value)) {
        const double d = value.toDouble();
        // A double is accepted only when it holds a whole number: 3.0 passes, but 2.5 fails
        // because qint64 cuts it to 2. Fractions must come as a Decimal or as text.
        if (d != double(qint64(d)))
            throw conversionError(Texts::doubleForExact().arg(name));
        result = Decimal::fromInteger(qint64(d)).rescaled(scale);
    } else {
        // Strings and any other type are parsed from their text at the requested scale.
        result = Decimal::parse(value.toString(), scale);
    }
    if (!result) {
        // the same text with the fraction cut off tells "too large" from "not a number"
        const QString text = shown(value);
        const qsizetype point = text.indexOf(QRegularExpression(QStringLiteral("[.,]")));
        const QString whole = point < 0 ? text : text.left(point);
        const QString fraction = point < 0 ? QString() : text.mid(point + 1);
        const bool digitsOnly = QRegularExpression(QStringLiteral("^\\s*[-+]?[\\d ]+\\s*$"))
                                    .match(whole).hasMatch()
                                && QRegularExpression(QStringLiteral("^\\d*$")).match(fraction).hasMatch();
        if (digitsOnly && fraction.size() <= scale)
            throw conversionError(Texts::numberOutOfRange().arg(name, text));
        if (scale == 0)
            throw conversionError(Texts::badNumber().arg(name, text));
        throw conversionError(Texts::badDecimal().arg(name, text).arg(scale));
    }
    return *result;
}

qint64 toInteger(const QVariant &value, const QString &name)
{
    // Whole numbers and booleans pass straight through as qint64.
    if (isIntegral(value) || value.typeId() == QMetaType::Bool)
        return value.toLongLong();
    if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(LLONG_MAX))
        throw conversionError(Texts::numberOutOfRange().arg(name, shown(value)));
    // Any other value goes through toDecimal at scale 0, which brings its range and format errors,
    // and yields the integer units.
    const Decimal d = toDecimal(value, 0, name);
    return d.units();
}

void checkRange(qint64 units, qint64 low, qint64 high, const QVariant &value, const QString &name)
{
    // The bounds are inclusive: for SMALLINT, 32767 is stored and 32768 is refused, with the value
    // shown as the user gave it.
    if (units < low || units > high)
        throw conversionError(Texts::numberOutOfRange().arg(name, shown(value)));
}

QDate toDate(const QVariant &value, const QString &name)
{
    QDate date;
    if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else {
        // Text is tried as dd.MM.yyyy first and then as an ISO date; anything else is refused.
        const QString text = value.toString().trimmed();
        date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (!date.isValid())
            date = QDate::fromString(text, Qt::ISODate);
    }
    if (!date.isValid())
        throw conversionError(Texts::badDate().arg(name, shown(value)));
    return date;
}

QTime toTime(const QVariant &value, const QString &name)
{
    QTime time;
    if (value.typeId() == QMetaType::QTime)
        time = value.toTime();
    else if (value.typeId() == QMetaType::QDateTime)
        time = value.toDateTime().time();
    else {
        const QString text = value.toString().trimmed();
        // ISO time with optional milliseconds is tried first, then the H:mm form.
        time = QTime::fromString(text, Qt::ISODateWithMs);
        if (!time.isValid())
            time = QTime::fromString(text, QStringLiteral("H:mm"));
    }
    if (!time.isValid())
        throw conversionError(Texts::badTime().arg(name, shown(value)));
    return time;
}

QDateTime toDateTime(const QVariant &value, const QString &name)
{
    // An invalid QDateTime or QDate is not taken as it is; it falls through to the text formats
    // below.
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime();
    // A bare date means the start of that day in local time.
    if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // Formats are tried day first from the most complete, then ISO with milliseconds.
    for (const QString &format : {QStringLiteral("dd.MM.yyyy HH:mm:ss"),
                                  QStringLiteral("dd.MM.yyyy HH:mm"),
                                  QStringLiteral("dd.MM.yyyy")}) {
        const QDateTime parsed = QDateTime::fromString(text, format);
        if (parsed.isValid())
            return parsed;
    }
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (iso.isValid())
        return iso;
    throw conversionError(Texts::badDate().arg(name, shown(value)));
}

bool toBoolean(const QVariant &value, const QString &name)
{
    // Any nonzero number is true. Text is trimmed and compared without case, so " True " is true
    // and "yes" is refused.
    if (value.typeId() == QMetaType::Bool || isIntegral(value))
        return value.toLongLong() != 0;
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("1") || text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("0") || text == QLatin1String("false"))
        return false;
    throw conversionError(Texts::badBoolean().arg(name, shown(value)));
}

ISC_DATE encodeDate(const QDate &date)
{
    return ISC_DATE(date.toJulianDay() - JulianDayOfMjdZero);
}

QDate decodeDate(ISC_DATE value)
{
    return QDate::fromJulianDay(qint64(value) + JulianDayOfMjdZero);
}

ISC_TIME encodeTime(const QTime &time)
{
    // ISC_TIME counts tenths of a millisecond, so milliseconds are multiplied by ten: noon,
    // 43,200,000 ms, is stored as 432,000,000. decodeTime divides back and drops the
    // sub-millisecond digit.
    return ISC_TIME(time.msecsSinceStartOfDay()) * 10;
}

QTime decodeTime(ISC_TIME value)
{
    return QTime::fromMSecsSinceStartOfDay(int(value / 10));
}

QVariant numberValue(qint64 units, int scale)
{
    // A scale of zero gives an invalid QVariant, which tells readValue to return a plain integer;
    // otherwise the units and the positive digit count go into a Decimal.
    return scale == 0 ? QVariant() : QVariant::fromValue(Decimal(units, -scale));
}

QByteArray readBlob(Connection &connection, ITransaction *transaction, const ISC_QUAD &id)
{
    Status status(*connection.client);
    // Copied because openBlob takes a non-const pointer to the id.
    ISC_QUAD blobId = id;
    // Held by Released so that a failure while reading releases the blob; only after close()
    // succeeds does the holder let go without releasing.
    Released<IBlob> blob(connection.attachment->openBlob(&status, transaction, &blobId, 0,
                                                         nullptr));
    QByteArray bytes;
    char buffer[BlobSegment];
    for (;;) {
        unsigned got = 0;
        // Every result except RESULT_NO_DATA appends what came, so a partial segment is kept and
        // the loop asks for the rest.
        const int result = blob->getSegment(&status, sizeof buffer, buffer, &got);
        if (result == IStatus::RESULT_NO_DATA)
            break;
        bytes.append(buffer, int(got));
    }
    blob->close(&status);
    (void)blob.release(); // a successful close has released it
    return bytes;
}

ISC_QUAD writeBlob(Connection &connection, ITransaction *transaction, const QByteArray &bytes)
{
    Status status(*connection.client);
    // Zeroed, then filled in by createBlob with the new blob's id, which is what the field stores.
    ISC_QUAD id{};
    Released<IBlob> blob(connection.attachment->createBlob(&status, transaction, &id, 0, nullptr));
    // Data is written in pieces of at most BlobSegment bytes: 70,000 bytes go as 32,768, 32,768
    // and 4,464. Empty input writes no segment and gives an empty blob.
    for (qsizetype done = 0; done < bytes.size(); done += BlobSegment) {
        const unsigned part = unsigned(qMin<qsizetype>(BlobSegment, bytes.size() - done));
        blob->putSegment(&status, part, bytes.constData() + done);
    }
    blob->close(&status);
    (void)blob.release(); // a successful close has released it
    return id;
}

} // namespace

FieldKind fieldKind(const MessageField &field)
{
    switch (field.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        return FieldKind::Text;
    case SQL_SHORT:
        // A negative scale means NUMERIC or DECIMAL stored in that integer; a scale of zero is the
        // plain integer type.
        return field.scale < 0 ? FieldKind::Numeric : FieldKind::SmallInt;
    case SQL_LONG:
        return field.scale < 0 ? FieldKind::Numeric : FieldKind::Integer;
    case SQL_INT64:
        return field.scale < 0 ? FieldKind::Numeric : FieldKind::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldKind::Float;
    case SQL_TYPE_DATE:
        return FieldKind::Date;
    case SQL_TYPE_TIME:
        return FieldKind::Time;
    case SQL_TIMESTAMP:
        return FieldKind::Timestamp;
    case SQL_BOOLEAN:
        return FieldKind::Boolean;
    case SQL_BLOB:
        // Subtype 1 is text and becomes Memo; every other subtype counts as binary.
        return field.subType == 1 ? FieldKind::Memo : FieldKind::Blob;
    default:
        return FieldKind::Null;
    }
}

ColumnInfo columnInfo(const MessageField &field, IMessageMetadata *metadata, Status &status,
                      unsigned index)
{
    ColumnInfo info;
    // The field name is empty for an expression column, so the alias stands in for it.
    info.alias = QString::fromUtf8(metadata->getAlias(&status, index));
    info.name = QString::fromUtf8(metadata->getField(&status, index));
    if (info.name.isEmpty())
        info.name = info.alias;
    info.relation = QString::fromUtf8(metadata->getRelation(&status, index));
    info.kind = fieldKind(field);
    // Scale is kept as a count of digits after the point: a stored scale of -2 gives 2.
    info.scale = field.scale < 0 ? -field.scale : 0;
    info.nullable = metadata->isNullable(&status, index);
    // Only text columns get a size, counted in characters as bytesPerCharacter works it out.
    if (info.kind == FieldKind::Text)
        info.size = int(field.length) / bytesPerCharacter(field);
    return info;
}

QVariant readValue(Connection &connection, ITransaction *transaction, const MessageField &field,
                   const unsigned char *message)
{
    // A nonzero null indicator means NULL, which is returned as an invalid QVariant whatever the
    // type.
    if (load<short>(message + field.nullOffset) != 0)
        return QVariant();
    const unsigned char *p = message + field.offset;
    switch (field.type) {
    case SQL_VARYING: {
        // VARCHAR data starts with a two-byte count of the bytes that follow.
        const auto length = load<unsigned short>(p);
        if (field.charset == CharsetOctets)
            return QByteArray(reinterpret_cast<const char *>(p + 2), length);
        return connection.decodeText(reinterpret_cast<const char *>(p + 2), length);
    }
    case SQL_TEXT: {
        // OCTETS CHAR data keeps all its bytes, including padding, because a blank byte there is
        // data.
        if (field.charset == CharsetOctets)
            return QByteArray(reinterpret_cast<const char *>(p), int(field.length));
        int length = int(field.length);
        while (length > 0 && p[length - 1] == ' ')
            --length; // CHAR values come padded with blanks
        return connection.decodeText(reinterpret_cast<const char *>(p), length);
    }
    case SQL_SHORT: {
        // Scaled values come back as Decimal; unscaled SMALLINT and INTEGER come back as int, and
        // BIGINT as qlonglong.
        const QVariant scaled = numberValue(load<qint16>(p), field.scale);
        return scaled.isValid() ? scaled : QVariant(int(load<qint16>(p)));
    }
    case SQL_LONG: {
        const QVariant scaled = numberValue(load<qint32>(p), field.scale);
        return scaled.isValid() ? scaled : QVariant(int(load<qint32>(p)));
    }
    case SQL_INT64: {
        const QVariant scaled = numberValue(load<qint64>(p), field.scale);
        return scaled.isValid() ? scaled : QVariant(qlonglong(load<qint64>(p)));
    }
    case SQL_FLOAT:
        return double(load<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return load<double>(p);
    case SQL_TYPE_DATE:
        return decodeDate(load<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return decodeTime(load<ISC_TIME>(p));
    case SQL_TIMESTAMP:
        // A timestamp is a date followed by a time four bytes further on.
        return QDateTime(decodeDate(load<ISC_DATE>(p)), decodeTime(load<ISC_TIME>(p + 4)));
    case SQL_BOOLEAN:
        return *p != 0;
    case SQL_BLOB: {
        // The blob is read in full within the given transaction; a text blob is decoded with the
        // connection's character set, and any other stays as bytes.
        const QByteArray bytes = readBlob(connection, transaction, load<ISC_QUAD>(p));
        if (field.subType == 1)
            return connection.decodeText(bytes.constData(), int(bytes.size()));
        return bytes;
    }
    default:
        return QVariant();
    }
}

void writeValue(Connection &connection, ITransaction *transaction, const MessageField &field,
                unsigned char *message, const QVariant &value, const QString &name)
{
    // The null indicator is set before anything else: -1 marks NULL and leaves the data bytes
    // untouched, and 0 marks a value.
    if (!value.isValid() || value.isNull()) {
        store<short>(message + field.nullOffset, -1);
        return;
    }
    store<short>(message + field.nullOffset, 0);
    unsigned char *p = message + field.offset;
    switch (field.type) {
    case SQL_VARYING:
    case SQL_TEXT: {
        // Raw bytes are kept only for an OCTETS field given a QByteArray; everything else is
        // turned into text and encoded with the connection's character set.
        const QByteArray bytes = field.charset == CharsetOctets && value.typeId() == QMetaType::QByteArray
                                     ? value.toByteArray()
                                     : connection.encodeText(shown(value));
        const int maxCharacters = int(field.length) / bytesPerCharacter(field);
        // Both limits must hold: the bytes must fit the field's length, and for UTF8 the
        // characters must fit too. A UTF8 VARCHAR(10) has 40 bytes, so 11 Latin letters fit the
        // bytes but fail the 10-character limit.
        if (bytes.size() > qsizetype(field.length)
            || (field.charset == CharsetUtf8 && characterCount(bytes) > maxCharacters))
            throw conversionError(Texts::textTooLong().arg(name, QString::number(maxCharacters)));
        if (field.type == SQL_VARYING) {
            store<unsigned short>(p, static_cast<unsigned short>(bytes.size()));
            std::memcpy(p + 2, bytes.constData(), size_t(bytes.size()));
        } else {
            // CHAR is filled with blanks first so a shorter value is padded: "ab" in CHAR(5)
            // becomes "ab" followed by three blanks.
            std::memset(p, ' ', field.length);
            std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        }
        return;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        // A scaled column stores the Decimal's units at the column's scale; an unscaled one stores
        // a whole number.
        const qint64 units = field.scale < 0 ? toDecimal(value, -field.scale, name).units()
                                             : toInteger(value, name);
        // SMALLINT and INTEGER are range-checked before the cast could cut the value; BIGINT takes
        // whatever qint64 came through.
        if (field.type == SQL_SHORT) {
            checkRange(units, SHRT_MIN, SHRT_MAX, value, name);
            store<qint16>(p, qint16(units));
        } else if (field.type == SQL_LONG) {
            checkRange(units, INT_MIN, INT_MAX, value, name);
            store<qint32>(p, qint32(units));
        } else {
            store<qint64>(p, units);
        }
        return;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        bool ok = false;
        // A Decimal reaches a double through its text; any value that does not convert is refused.
        const double d = isDecimal(value) ? value.value<Decimal>().toString().toDouble(&ok)
                                          : value.toDouble(&ok);
        if (!ok)
            throw conversionError(Texts::badDecimal().arg(name, shown(value)).arg(15));
        if (field.type == SQL_FLOAT)
            store<float>(p, float(d));
        else
            store<double>(p, d);
        return;
    }
    case SQL_TYPE_DATE:
        store<ISC_DATE>(p, encodeDate(toDate(value, name)));
        return;
    case SQL_TYPE_TIME:
        store<ISC_TIME>(p, encodeTime(toTime(value, name)));
        return;
    case SQL_TIMESTAMP: {
        const QDateTime dateTime = toDateTime(value, name);
        store<ISC_DATE>(p, encodeDate(dateTime.date()));
        store<ISC_TIME>(p + 4, encodeTime(dateTime.time()));
        return;
    }
    case SQL_BOOLEAN:
        *p = toBoolean(value, name) ? 1 : 0;
        return;
    case SQL_BLOB: {
        if (value.metaType() == QMetaType::fromType<BlobId>()) {
            // a stored blob written again as it is: the server copies it
            const BlobId id = value.value<BlobId>();
            // The two halves of the stored id are copied into the ISC_QUAD as they are.
            ISC_QUAD quad;
            quad.gds_quad_high = ISC_LONG(id.high);
            quad.gds_quad_low = ISC_ULONG(id.low);
            store<ISC_QUAD>(p, quad);
            return;
        }
        // Any blob subtype takes a QByteArray as raw bytes and any other value as text in the
        // connection's character set; a new blob is written in this transaction and its id is
        // stored in the field.
        const QByteArray bytes = value.typeId() == QMetaType::QByteArray
                                     ? value.toByteArray()
                                     : connection.encodeText(shown(value));
        store<ISC_QUAD>(p, writeBlob(connection, transaction, bytes));
        return;
    }
    // A SQL_NULL parameter carries no data, so only the null indicator set above matters.
    case SQL_NULL:
        return;
    default:
        // The field's type number goes into the text so the unsupported type can be told apart.
        throw conversionError(Texts::unsupportedType().arg(name).arg(field.type));
    }
}

} // namespace Db::Internal
