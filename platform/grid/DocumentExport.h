#pragma once

#include <QByteArray>
#include <QString>

namespace Grid {

struct ExportTable;

// An HTML page (UTF-8) holding the table with its titles as header cells.
QByteArray writeHtml(const ExportTable &table, const QString &caption = QString());
// An RTF document holding the table; characters past ASCII as \uN escapes.
QByteArray writeRtf(const ExportTable &table);

} // namespace Grid
