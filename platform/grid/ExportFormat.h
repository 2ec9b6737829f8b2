#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Grid {

struct ExportTable;

enum class ExportFormat { Text, Csv, Html, Rtf, Xls, Xlsx };

// The save-dialog filter of grid exports ("title|*.EXT|..."), in the order of ExportFormat.
QString exportFilter();
// The format chosen by a 1-based filter index; nothing for an index out of range.
std::optional<ExportFormat> exportFormatForFilterIndex(int index);
// The format a save-dialog filter names by its pattern ("Книга Microsoft Excel (*.xls)"),
// whatever its title and spacing; nothing when it names none of ours ("Все файлы (*)").
std::optional<ExportFormat> exportFormatForFilter(const QString &filter);
// The format of a file name's extension, in any case ("Решения.CSV", ".html" too); nothing for
// another or no extension.
std::optional<ExportFormat> exportFormatForFileName(const QString &fileName);
// The file extension without the dot, lower case ("xls").
QString exportExtension(ExportFormat format);
// The file contents of `table` in `format`.
QByteArray writeExport(ExportFormat format, const ExportTable &table);
// Writes the file; throws std::runtime_error carrying the user text when it cannot.
void writeExportFile(ExportFormat format, const ExportTable &table, const QString &fileName);

} // namespace Grid
