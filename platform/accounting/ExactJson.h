#pragma once

#include <QByteArrayView>
#include <QJsonDocument>

namespace Accounting::Internal {

// Parses JSON with every number turned into the string of its digits, so that amounts reach
// parseKopecks() exactly as the source wrote them instead of through a double.
QJsonDocument parseExactJson(QByteArrayView json, QJsonParseError *error);

} // namespace Accounting::Internal
