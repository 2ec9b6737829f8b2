/*
 * Converts the stress run's fixture and per-operation records to JSON objects and back, and
 * provides the canonical text that values are compared by. Each toJson and fromJson pair uses the
 * same keys, so a record a worker writes reads back with the same fields in the controller. A key
 * that is missing on reading yields an empty list, empty text, zero or false. Column values travel
 * as JSON strings or JSON null, which keeps NULL apart from empty text.
 */
#include "StressLog.h"

#include "platform/db/Decimal.h"

#include <QDate>
#include <QJsonArray>

namespace Stress {

namespace {

QJsonArray toArray(const QList<int> &ids)
{
    QJsonArray array;
    for (const int id : ids)
        array.append(id);
    return array;
}

// Any entry that is not a number reads as 0.
QList<int> toIds(const QJsonValue &value)
{
    QList<int> ids;
    for (const QJsonValue &id : value.toArray())
        ids.append(id.toInt());
    return ids;
}

} // namespace

QJsonObject Fixture::toJson() const
{
    return {{QStringLiteral("hot"), toArray(hotFirms)},
            {QStringLiteral("bill"), toArray(billFirms)},
            {QStringLiteral("left"), leftFirm},
            {QStringLiteral("noDues"), noDuesFirm},
            {QStringLiteral("missing"), missingFirm}};
}

Fixture Fixture::fromJson(const QJsonObject &json)
{
    Fixture fixture;
    // A missing or non-array key gives an empty list here, and a missing firm id gives 0.
    fixture.hotFirms = toIds(json.value(QStringLiteral("hot")));
    fixture.billFirms = toIds(json.value(QStringLiteral("bill")));
    fixture.leftFirm = json.value(QStringLiteral("left")).toInt();
    fixture.noDuesFirm = json.value(QStringLiteral("noDues")).toInt();
    fixture.missingFirm = json.value(QStringLiteral("missing")).toInt();
    return fixture;
}

QJsonObject OpRecord::toJson() const
{
    QJsonArray writeArray;
    for (const Write &write : writes) {
        // Each value becomes its string form, or JSON null for a null value, so the maps are
        // expected to hold canonical text already.
        const auto texts = [](const QVariantMap &map) {
            QJsonObject object;
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                object.insert(it.key(), it.value().isNull() ? QJsonValue() : it.value().toString());
            return object;
        };
        writeArray.append(QJsonObject{{QStringLiteral("table"), write.table},
                                      {QStringLiteral("id"), write.id},
                                      {QStringLiteral("action"), write.action},
                                      {QStringLiteral("values"), texts(write.values)},
                                      {QStringLiteral("seen"), texts(write.seen)}});
    }
    // The short keys "n", "kind", "kept" and "unchanged" must match the ones fromJson reads.
    return {{QStringLiteral("n"), number},
            {QStringLiteral("type"), type},
            {QStringLiteral("saved"), saved},
            {QStringLiteral("writes"), writeArray},
            {QStringLiteral("kind"), errorKind},
            {QStringLiteral("message"), message},
            {QStringLiteral("kept"), keptTyped},
            {QStringLiteral("unchanged"), changedNothing}};
}

OpRecord OpRecord::fromJson(const QJsonObject &json)
{
    OpRecord record;
    record.number = json.value(QStringLiteral("n")).toInt();
    record.type = json.value(QStringLiteral("type")).toString();
    record.saved = json.value(QStringLiteral("saved")).toBool();
    for (const QJsonValue &item : json.value(QStringLiteral("writes")).toArray()) {
        const QJsonObject object = item.toObject();
        Write write;
        write.table = object.value(QStringLiteral("table")).toString();
        write.id = object.value(QStringLiteral("id")).toInt();
        write.action = object.value(QStringLiteral("action")).toString();
        // Reads one map back: JSON null becomes a null QVariant and anything else becomes a string
        // QVariant, mirroring the texts lambda in toJson.
        const auto read = [&object](const char *name, QVariantMap &map) {
            const QJsonObject values = object.value(QString::fromLatin1(name)).toObject();
            for (auto it = values.begin(); it != values.end(); ++it)
                map.insert(it.key(), it.value().isNull() ? QVariant()
                                                         : QVariant(it.value().toString()));
        };
        read("values", write.values);
        read("seen", write.seen);
        record.writes.append(write);
    }
    record.errorKind = json.value(QStringLiteral("kind")).toString();
    record.message = json.value(QStringLiteral("message")).toString();
    // A missing key reads as false here, not as the true that the struct starts with.
    record.keptTyped = json.value(QStringLiteral("kept")).toBool();
    record.changedNothing = json.value(QStringLiteral("unchanged")).toBool();
    return record;
}

QVariant canonical(const QVariant &value)
{
    // Both an invalid QVariant and a typed null collapse to one null QVariant, so they compare
    // alike.
    if (!value.isValid() || value.isNull())
        return QVariant();
    // Db::Decimal is a custom meta type, so it is matched by meta type before the switch on
    // built-in type ids.
    if (value.metaType() == QMetaType::fromType<Db::Decimal>())
        return value.value<Db::Decimal>().toString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        // For example, a date of 10 February 2026 becomes "2026-02-10".
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::Bool:
        // Fixed spellings give a typed bool and a bool read from the database the same text.
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // Everything else uses QVariant's own text, so an integer 1500 becomes "1500".
        return value.toString();
    }
}

} // namespace Stress
