#pragma once

#include "platform/db/Decimal.h"

#include <QVariant>

#include <optional>

namespace Rpt::Internal {

// A value the totals and cross tables add exactly: whole numbers and decimals; nothing for
// other kinds (a floating value is added as a double, a text is no number).
inline std::optional<Db::Decimal> exactValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return Db::Decimal::fromInteger(value.toLongLong());
    default:
        if (value.metaType() == QMetaType::fromType<Db::Decimal>())
            return value.value<Db::Decimal>();
        return std::nullopt;
    }
}

inline bool isFloating(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

} // namespace Rpt::Internal
