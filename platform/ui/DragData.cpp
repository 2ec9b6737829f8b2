/*
 * Turns a firm into a compact JSON object under FirmMimeType and reads it back. Decoding returns
 * nothing when the JSON is broken, is not an object, lacks a member, holds a member that is not a
 * string, or has an id that does not parse. For example, an id of 42 is written as "42" and read
 * back as 42.
 */
#include "DragData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace Ui {

namespace {

// Keys are written as text, so that a 64-bit key passes whole (a JSON number is a double).
const QLatin1String IdKey("id");
const QLatin1String NameKey("name");
const QLatin1String InnKey("inn");

} // namespace

QByteArray encodeFirm(const FirmDragData &firm)
{
    QJsonObject object;
    // Written in decimal, so the reader must parse the text back with toLongLong.
    object.insert(IdKey, QString::number(firm.id));
    object.insert(NameKey, firm.name);
    object.insert(InnKey, firm.inn);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<FirmDragData> decodeFirm(const QByteArray &payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue id = object.value(IdKey);
    const QJsonValue name = object.value(NameKey);
    const QJsonValue inn = object.value(InnKey);
    // A numeric id is refused here, since only string members are accepted.
    if (!id.isString() || !name.isString() || !inn.isString())
        return std::nullopt;
    bool ok = false;
    FirmDragData firm;
    // toLongLong fails on text that is not an integer or that lies outside the qint64 range.
    firm.id = id.toString().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    firm.name = name.toString();
    firm.inn = inn.toString();
    return firm;
}

QMimeData *createFirmMimeData(const FirmDragData &firm)
{
    auto *data = new QMimeData;
    data->setData(QLatin1String(FirmMimeType), encodeFirm(firm));
    return data;
}

std::optional<FirmDragData> firmFromMimeData(const QMimeData &data)
{
    const QString type = QLatin1String(FirmMimeType);
    // Data of another kind is refused before any parsing is attempted.
    if (!data.hasFormat(type))
        return std::nullopt;
    return decodeFirm(data.data(type));
}

} // namespace Ui
