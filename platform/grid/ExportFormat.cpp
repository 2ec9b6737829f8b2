#include "ExportFormat.h"

#include "DocumentExport.h"
#include "ExportTable.h"
#include "GridTexts.h"
#include "TextExport.h"
#include "XlsExport.h"

#include <QSaveFile>

#include <stdexcept>

namespace Grid {

QString exportFilter()
{
    return Texts::exportFilter();
}

std::optional<ExportFormat> exportFormatForFilterIndex(int index)
{
    if (index < 1 || index > 5)
        return std::nullopt;
    return ExportFormat(index - 1);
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
    }
    return {};
}

void writeExportFile(ExportFormat format, const ExportTable &table, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(writeExport(format, table)) < 0 || !file.commit()) {
        const QString text = Texts::cannotWriteFile().arg(fileName, file.errorString());
        throw std::runtime_error(text.toStdString());
    }
}

} // namespace Grid
