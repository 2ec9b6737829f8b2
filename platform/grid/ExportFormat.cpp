/*
 * Maps between ExportFormat, save-dialog filters, file extensions and the writers, and writes an
 * export to memory or to a file. The filter index is 1-based in enum order; filters and file names
 * resolve through their extension. Every format but Xlsx is produced in memory and saved through
 * QSaveFile. Xlsx is written straight to a file by its writer, and its in-memory form is read back
 * from a temporary file.
 */
#include "ExportFormat.h"

#include "DocumentExport.h"
#include "ExportTable.h"
#include "GridTexts.h"
#include "TextExport.h"
#include "XlsExport.h"
#include "XlsxExport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace Grid {

QString exportFilter()
{
    return Texts::exportFilter();
}

std::optional<ExportFormat> exportFormatForFilterIndex(int index)
{
    // Valid indices run from 1 to 6; index 4 gives Rtf.
    if (index < 1 || index > int(ExportFormat::Xlsx) + 1)
        return std::nullopt;
    return ExportFormat(index - 1);
}

namespace {

std::optional<ExportFormat> formatOfExtension(const QString &extension)
{
    const QString wanted = extension.toLower();
    // Html's own extension is htm, so html is accepted separately.
    if (wanted == QLatin1String("html"))
        return ExportFormat::Html;
    for (ExportFormat format : {ExportFormat::Text, ExportFormat::Csv, ExportFormat::Html,
                                ExportFormat::Rtf, ExportFormat::Xls, ExportFormat::Xlsx}) {
        if (exportExtension(format) == wanted)
            return format;
    }
    return std::nullopt;
}

} // namespace

std::optional<ExportFormat> exportFormatForFilter(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    // The first *.ext pattern naming one of these formats wins; a bare * never matches, since the
    // pattern needs a dot and a word.
    for (const QRegularExpressionMatch &match : pattern.globalMatch(filter)) {
        if (const std::optional<ExportFormat> format = formatOfExtension(match.captured(1)))
            return format;
    }
    return std::nullopt;
}

std::optional<ExportFormat> exportFormatForFileName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? std::nullopt : formatOfExtension(suffix);
}

QString exportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Html:
        return QStringLiteral("htm");
    case ExportFormat::Rtf:
        return QStringLiteral("rtf");
    case ExportFormat::Xls:
        return QStringLiteral("xls");
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    }
    return {};
}

QByteArray writeExport(ExportFormat format, const ExportTable &table)
{
    switch (format) {
    case ExportFormat::Text:
        return writeText(table);
    case ExportFormat::Csv:
        return writeCsv(table);
    case ExportFormat::Html:
        return writeHtml(table);
    case ExportFormat::Rtf:
        return writeRtf(table);
    case ExportFormat::Xls:
        return writeXls(table);
    case ExportFormat::Xlsx: {
        // libxlsxwriter writes files only
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("export.xlsx"));
        writeXlsxFile(table, path);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    }
    return {};
}

void writeExportFile(ExportFormat format, const ExportTable &table, const QString &fileName)
{
    // Xlsx goes straight to the target through its writer, skipping the QSaveFile below.
    if (format == ExportFormat::Xlsx) {
        writeXlsxFile(table, fileName);
        return;
    }
    // QSaveFile replaces the target only on commit, so a failed write or commit leaves any
    // existing file as it was before the error is thrown.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(writeExport(format, table)) < 0 || !file.commit()) {
        const QString text = Texts::cannotWriteFile().arg(fileName, file.errorString());
        throw std::runtime_error(text.toStdString());
    }
}

} // namespace Grid
