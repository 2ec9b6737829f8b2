#include "PackedRow.h"

#include "Blob.h"
#include "Decimal.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>

#include <cstring>

namespace Db::Internal {

namespace {

enum Tag : char {
    Null,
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

template<typename T>
void put(QByteArray &data, const T &value)
{
    data.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template<typename T>
T get(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

void packValue(QByteArray &data, const QVariant &value)
{
    if (!value.isValid()) {
        data.append(Null);
        return;
    }
    if (value.isNull() && value.typeId() != QMetaType::fromType<Decimal>().id()
        && value.typeId() != QMetaType::fromType<BlobId>().id()) {
        data.append(TypedNull);
        put<qint32>(data, value.typeId());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        data.append(Text);
        data.append(value.toString().toUtf8());
        return;
    case QMetaType::Int:
        data.append(Int);
        put<qint32>(data, value.toInt());
        return;
    case QMetaType::LongLong:
        data.append(LongLong);
        put<qint64>(data, value.toLongLong());
        return;
    case QMetaType::Bool:
        data.append(Bool);
        data.append(char(value.toBool() ? 1 : 0));
        return;
    case QMetaType::Double:
        data.append(Double);
        put<double>(data, value.toDouble());
        return;
    case QMetaType::QDate:
        data.append(Date);
        put<qint64>(data, value.toDate().toJulianDay());
        return;
    case QMetaType::QTime:
        data.append(Time);
        put<qint32>(data, value.toTime().msecsSinceStartOfDay());
        return;
    case QMetaType::QDateTime: {
        // a date and a time of day, as the database gives them (no zone)
        const QDateTime moment = value.toDateTime();
        data.append(DateTime);
        put<qint64>(data, moment.date().toJulianDay());
        put<qint32>(data, moment.time().msecsSinceStartOfDay());
        put<qint32>(data, qint32(moment.timeSpec()));
        return;
    }
    case QMetaType::QByteArray:
        data.append(Bytes);
        data.append(value.toByteArray());
        return;
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal decimal = value.value<Decimal>();
        data.append(DecimalValue);
        put<qint64>(data, decimal.units());
        put<qint32>(data, decimal.scale());
        return;
    }
    if (value.metaType() == QMetaType::fromType<BlobId>()) {
        const BlobId id = value.value<BlobId>();
        data.append(Blob);
        put<BlobId>(data, id);
        return;
    }
    QByteArray streamed;
    QDataStream stream(&streamed, QIODevice::WriteOnly);
    stream << value;
    data.append(Streamed);
    data.append(streamed);
}

QVariant unpackValue(const char *p, qsizetype length)
{
    if (length <= 0)
        return QVariant();
    const char *body = p + 1;
    const qsizetype size = length - 1;
    switch (Tag(p[0])) {
    case Null:
        return QVariant();
    case TypedNull:
        return QVariant(QMetaType(get<qint32>(body)));
    case Text:
        // an empty text is not NULL
        return size == 0 ? QStringLiteral("") : QString::fromUtf8(body, size);
    case Int:
        return get<qint32>(body);
    case LongLong:
        return qlonglong(get<qint64>(body));
    case Bool:
        return body[0] != 0;
    case Double:
        return get<double>(body);
    case Date:
        return QDate::fromJulianDay(get<qint64>(body));
    case Time:
        return QTime::fromMSecsSinceStartOfDay(get<qint32>(body));
    case DateTime:
        return QDateTime(QDate::fromJulianDay(get<qint64>(body)),
                         QTime::fromMSecsSinceStartOfDay(get<qint32>(body + 8)),
                         Qt::TimeSpec(get<qint32>(body + 12)));
    case DecimalValue:
        return QVariant::fromValue(Decimal(get<qint64>(body), get<qint32>(body + 8)));
    case Bytes:
        return size == 0 ? QByteArray("") : QByteArray(body, size);
    case Blob:
        return QVariant::fromValue(get<BlobId>(body));
    case Streamed: {
        QVariant value;
        QDataStream stream(QByteArray::fromRawData(body, size));
        stream >> value;
        return value;
    }
    }
    return QVariant();
}

} // namespace

PackedRow PackedRow::pack(const QVariantList &values)
{
    const qint32 count = qint32(values.size());
    PackedRow row;
    QByteArray &data = row.m_data;
    const qsizetype header = qsizetype(sizeof(qint32)) * (count + 2);
    data.resize(header);
    std::memcpy(data.data(), &count, sizeof count);
    for (qint32 column = 0; column < count; ++column) {
        const qint32 offset = qint32(data.size());
        std::memcpy(data.data() + sizeof(qint32) * (column + 1), &offset, sizeof offset);
        packValue(data, values.at(column));
    }
    const qint32 end = qint32(data.size());
    std::memcpy(data.data() + sizeof(qint32) * (count + 1), &end, sizeof end);
    data.squeeze();
    return row;
}

int PackedRow::size() const
{
    return m_data.isEmpty() ? 0 : get<qint32>(m_data.constData());
}

QVariant PackedRow::at(int column) const
{
    if (column < 0 || column >= size())
        return QVariant();
    const char *data = m_data.constData();
    const qint32 begin = get<qint32>(data + sizeof(qint32) * (column + 1));
    const qint32 end = get<qint32>(data + sizeof(qint32) * (column + 2));
    return unpackValue(data + begin, end - begin);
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
