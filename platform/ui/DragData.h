#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

class QByteArray;
class QMimeData;

namespace Ui {

// What one window drags to another, as data of a declared kind: the windows know these
// types and never each other's classes.

// A firm of the register: its key, name and taxpayer number.
inline constexpr char FirmMimeType[] = "application/x-virda-firm";

struct FirmDragData
{
    qint64 id = 0;
    QString name;
    QString inn;

    friend bool operator==(const FirmDragData &, const FirmDragData &) = default;
};

// The payload is a small JSON object; decoding refuses anything else (broken JSON, missing
// or mistyped members) with nothing rather than a half-filled firm.
QByteArray encodeFirm(const FirmDragData &firm);
std::optional<FirmDragData> decodeFirm(const QByteArray &payload);
// Mime data carrying the firm, for a grid's drag provider; the caller owns it.
QMimeData *createFirmMimeData(const FirmDragData &firm);
// The firm carried by dropped data; nothing when it carries none or a broken one.
std::optional<FirmDragData> firmFromMimeData(const QMimeData &data);

} // namespace Ui

Q_DECLARE_METATYPE(Ui::FirmDragData)
