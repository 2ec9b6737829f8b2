/*
 * Builds a BIFF8 workbook stream and wraps it as the "Workbook" stream of a compound file. Sheets
 * are written first into their own stream, because their text cells fill the shared string table.
 * The globals are then written into a second stream: fonts, format, XF records, sheet entries and
 * that table. The sheets' stream is appended after the globals, and each sheet entry's offset is
 * patched once the globals' length is known.
 */
#include "XlsExport.h"

#include "BiffStream.h"
#include "CompoundFile.h"
#include "ExportTable.h"
#include "GridTexts.h"
#include "SharedStringTable.h"

#include "platform/db/Decimal.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace Grid {

using Internal::BiffStream;
using Internal::SharedStringTable;

namespace {

enum Record : quint16 {
    Bof = 0x0809, Eof = 0x000A, CodePage = 0x0042, Window1 = 0x003D, Font = 0x0031,
    Format = 0x041E, Xf = 0x00E0, Style = 0x0293, BoundSheet = 0x0085, Dimensions = 0x0200,
    Window2 = 0x023E, LabelSst = 0x00FD, Number = 0x0203
};

// Each sheet holds 65 535 records plus the title row, and its rows go out as 16-bit indexes.
constexpr int kRowsPerSheet = 65535; // one row of each sheet holds the titles
constexpr quint16 kDateFormat = 164;
// These indexes follow the order writeGlobals emits: fifteen style XFs at 0 to 14, then the plain,
// date and bold-title XFs at 15, 16 and 17.
constexpr quint16 kCellXf = 15;
constexpr quint16 kDateXf = 16;
constexpr quint16 kTitleXf = 17;

QByteArray bof(quint16 kind)
{
    QByteArray data;
    BiffStream::add16(data, 0x0600);
    BiffStream::add16(data, kind);
    BiffStream::add16(data, 0x0DBB);
    BiffStream::add16(data, 0x07CC);
    BiffStream::add32(data, 0);
    BiffStream::add32(data, 6);
    return data;
}

QByteArray font(bool bold)
{
    QByteArray data;
    BiffStream::add16(data, 200);
    BiffStream::add16(data, 0);
    BiffStream::add16(data, 0x7FFF);
    BiffStream::add16(data, bold ? 700 : 400);
    BiffStream::add16(data, 0);
    BiffStream::add8(data, 0);
    BiffStream::add8(data, 0);
    BiffStream::add8(data, 204);
    BiffStream::add8(data, 0);
    BiffStream::addString8(data, QStringLiteral("Arial"));
    return data;
}

QByteArray xf(quint16 font, quint16 format, bool style)
{
    QByteArray data;
    BiffStream::add16(data, font);
    BiffStream::add16(data, format);
    BiffStream::add16(data, style ? 0xFFF5 : 0x0001);
    BiffStream::add8(data, 0x20);
    BiffStream::add8(data, 0);
    BiffStream::add8(data, 0);
    BiffStream::add8(data, style ? 0 : 0xF8);
    BiffStream::add32(data, 0);
    BiffStream::add32(data, 0);
    BiffStream::add16(data, 0x20C0);
    return data;
}

QByteArray window1()
{
    QByteArray data;
    for (const quint16 value : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258})
        BiffStream::add16(data, value);
    return data;
}

void writeGlobals(BiffStream &out, int sheets, const SharedStringTable &strings,
                  QList<qsizetype> &sheetOffsets)
{
    out.record(Bof, bof(0x0005));
    QByteArray codePage;
    BiffStream::add16(codePage, 1200);
    out.record(CodePage, codePage);
    out.record(Window1, window1());
    // Of the four fonts, only the second is bold; the title XF refers to it as font 1.
    for (int i = 0; i < 4; ++i)
        out.record(Font, font(i == 1));
    QByteArray format;
    BiffStream::add16(format, kDateFormat);
    BiffStream::addString16(format, QStringLiteral("DD.MM.YYYY"));
    out.record(Format, format);
    for (int i = 0; i < 15; ++i)
        out.record(Xf, xf(0, 0, true));
    out.record(Xf, xf(0, 0, false));
    out.record(Xf, xf(0, kDateFormat, false));
    out.record(Xf, xf(1, 0, false));
    QByteArray style;
    BiffStream::add16(style, 0x8000);
    BiffStream::add8(style, 0);
    BiffStream::add8(style, 0xFF);
    out.record(Style, style);
    for (int sheet = 0; sheet < sheets; ++sheet) {
        QByteArray bound;
        BiffStream::add32(bound, 0); // patched once the sheet's place is known
        BiffStream::add8(bound, 0);
        BiffStream::add8(bound, 0);
        BiffStream::addString8(bound, Texts::sheetName().arg(sheet + 1));
        // The record's 4-byte header precedes its data, so the placeholder offset is the current
        // size plus 4.
        sheetOffsets.append(out.size() + 4);
        out.record(BoundSheet, bound);
    }
    // The shared strings go into this stream, which starts the final workbook. The stream
    // positions recorded for EXTSST therefore hold after the sheets are appended.
    strings.write(out);
    out.record(Eof, {});
}

QByteArray cellHead(int row, int column, quint16 xfIndex)
{
    QByteArray data;
    BiffStream::add16(data, quint16(row));
    BiffStream::add16(data, quint16(column));
    BiffStream::add16(data, xfIndex);
    return data;
}

// Sheets are written before the globals: they fill the shared strings the globals hold.
struct SheetWriter
{
    BiffStream out;
    SharedStringTable strings;

    void label(int row, int column, const QString &text, quint16 xfIndex);
    void number(int row, int column, double value, quint16 xfIndex);
    void cell(int row, int column, const ExportTable::Cell &cell);
    void sheet(const ExportTable &table, int firstRow, int rowCount);
};

void SheetWriter::label(int row, int column, const QString &text, quint16 xfIndex)
{
    QByteArray data = cellHead(row, column, xfIndex);
    BiffStream::add32(data, strings.add(text));
    out.record(LabelSst, data);
}

void SheetWriter::number(int row, int column, double value, quint16 xfIndex)
{
    QByteArray data = cellHead(row, column, xfIndex);
    BiffStream::addDouble(data, value);
    out.record(Number, data);
}

double decimalValue(const Db::Decimal &value)
{
    // For example, 12345 units at scale 2 give 123.45.
    return double(value.units()) / std::pow(10.0, value.scale());
}

// Writes one cell by its value's type; NULL leaves the cell empty.
void SheetWriter::cell(int row, int column, const ExportTable::Cell &cell)
{
    const QVariant &value = cell.value;
    if (!value.isValid() || value.isNull())
        return;
    // Day numbers count from this date, so 1900-01-01 is day 2. A date-time adds its time of day
    // as a fraction; noon adds 0.5.
    static const QDate excelEpoch(1899, 12, 30);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double:
        number(row, column, value.toDouble(), kCellXf);
        return;
    case QMetaType::QDate:
        number(row, column, double(excelEpoch.daysTo(value.toDate())), kDateXf);
        return;
    case QMetaType::QDateTime: {
        const QDateTime time = value.toDateTime();
        const double days = double(excelEpoch.daysTo(time.date()))
                            + time.time().msecsSinceStartOfDay() / 86400000.0;
        number(row, column, days, kDateXf);
        return;
    }
    default:
        break;
    }
    // A Decimal's type id matches none of the fixed cases, so it is checked here. Every other type
    // is written as its display text.
    if (value.metaType() == QMetaType::fromType<Db::Decimal>())
        number(row, column, decimalValue(value.value<Db::Decimal>()), kCellXf);
    else
        label(row, column, cell.text, kCellXf);
}

void SheetWriter::sheet(const ExportTable &table, int firstRow, int rowCount)
{
    out.record(Bof, bof(0x0010));
    QByteArray dimensions;
    BiffStream::add32(dimensions, 0);
    // The second field is the last row plus one, covering the title row and rowCount records. The
    // columns span the titles.
    BiffStream::add32(dimensions, quint32(rowCount + 1));
    BiffStream::add16(dimensions, 0);
    BiffStream::add16(dimensions, quint16(table.titles.size()));
    BiffStream::add16(dimensions, 0);
    out.record(Dimensions, dimensions);
    QByteArray window;
    for (const quint16 value : {0x06B6, 0, 0, 0x40, 0, 0, 0, 0, 0})
        BiffStream::add16(window, value);
    out.record(Window2, window);
    for (int column = 0; column < table.titles.size(); ++column)
        label(0, column, table.titles[column], kTitleXf);
    for (int row = 0; row < rowCount; ++row) {
        // Records go below the titles from row 1, each sheet reading its own slice from firstRow.
        const auto &cells = table.rows[firstRow + row];
        for (int column = 0; column < cells.size(); ++column)
            cell(row + 1, column, cells[column]);
    }
    out.record(Eof, {});
}

} // namespace

QByteArray writeXls(const ExportTable &table)
{
    const int rows = int(table.rows.size());
    // For example, 130 000 records give two sheets, the second with 64 465. An empty table still
    // gets one sheet holding only titles.
    const int sheets = qMax(1, (rows + kRowsPerSheet - 1) / kRowsPerSheet);
    SheetWriter sheetWriter;
    QList<qsizetype> sheetStarts;
    for (int sheet = 0; sheet < sheets; ++sheet) {
        sheetStarts.append(sheetWriter.out.size());
        const int first = sheet * kRowsPerSheet;
        sheetWriter.sheet(table, first, qMin(kRowsPerSheet, rows - first));
    }
    BiffStream out;
    QList<qsizetype> sheetOffsets;
    writeGlobals(out, sheets, sheetWriter.strings, sheetOffsets);
    for (int sheet = 0; sheet < sheets; ++sheet)
        out.patch32(sheetOffsets[sheet], quint32(out.size() + sheetStarts[sheet]));
    out.append(sheetWriter.out);
    return Internal::writeCompoundFile(QStringLiteral("Workbook"), out.data());
}

} // namespace Grid
