#pragma once

#include "platform/db/Query.h"

#include <QString>

namespace Grid {

struct ExportTable;

// An Excel 2007 workbook (.xlsx) written by libxlsxwriter to `fileName`: the titles fill the
// first row in bold and stay in view; whole numbers and exact decimals are number cells in
// their column's display format (money with two decimals, its value taken from the scaled
// integer), dates and times date cells, flags boolean cells, everything else text, whole up
// to the 32 767 characters a cell holds. Throws std::runtime_error carrying the user text
// when the file cannot be written; the file is then left as it was.
void writeXlsxFile(const ExportTable &table, const QString &fileName);

// The Excel number format of a column: its display picture (see Db::DisplayFormat) turned
// into Excel's code, or the usual one of the kind when the picture is empty. `scale` is the
// fraction digits of an exact decimal.
QString excelNumberFormat(const QString &picture, Db::FieldKind kind, int scale);

} // namespace Grid
