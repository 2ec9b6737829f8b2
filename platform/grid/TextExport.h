#pragma once

#include <QByteArray>

namespace Grid {

struct ExportTable;

// The plain writers: UTF-8 with a byte-order mark, lines ended by CR LF, titles first.
// Text: one line per record, cells divided by tabs (tabs and line breaks inside a cell
// become blanks). CSV: cells divided by ";", a cell holding ";", a quote or a line break
// quoted with its quotes doubled.
QByteArray writeText(const ExportTable &table);
QByteArray writeCsv(const ExportTable &table);

} // namespace Grid
