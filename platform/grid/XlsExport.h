#pragma once

#include <QByteArray>

namespace Grid {

struct ExportTable;

// An Excel 97-2003 workbook (BIFF8 in a compound document). Titles fill the first row in
// bold; numbers are number cells, dates date cells (format dd.mm.yyyy), everything else
// text in UTF-16 from the shared string table, whole up to 32 767 characters. A sheet holds
// at most 65 535 records; more go on further sheets.
QByteArray writeXls(const ExportTable &table);

} // namespace Grid
