/*
 * Writes an .xlsx file through libxlsxwriter and turns display pictures into workbook number
 * format codes. writeXlsxFile makes a temporary file beside the target and lets XlsxWriter fill it
 * sheet by sheet. It closes the workbook and only then renames the file over the target; failures
 * are thrown as std::runtime_error. XlsxWriter writes each cell by its value's type, with a format
 * chosen per column from the display picture and field kind, made once per code. Numbers a double
 * cannot hold exactly are written as their text.
 */
#include "XlsxExport.h"

#include "ExportTable.h"
#include "GridTexts.h"

#include "platform/db/Decimal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace Grid {

namespace {

// This is 1 048 575 records plus the title row per sheet.
constexpr int kRowsPerSheet = 1048575; // one row of each sheet holds the titles
constexpr int kLongestText = 32767;    // characters a cell holds
// Beyond this many significant digits a number cell cannot keep the value exactly: it is
// written as its text instead.
constexpr qint64 kExactLimit = 1000000000000000LL; // 10^15

// A picture's section split into the literal text around its digits and the digits part.
struct NumberSection
{
    QString prefix; // the whole section when it has no digits
    QString suffix;
    bool hasDigits = false;
    int integerZeros = 0;
    // Set when the integer part holds a comma or a blank between placeholders; the integer then
    // becomes "#,##0".
    bool grouped = false;
    QString fraction; // "0" and "#" after the separator
};

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

QString quotedLiteral(const QString &text)
{
    // Both quote kinds are stripped and the rest is wrapped in double quotes. An empty literal
    // adds nothing.
    QString plain = text;
    plain.remove(QLatin1Char('"'));
    plain.remove(QLatin1Char('\''));
    if (plain.isEmpty())
        return {};
    return QLatin1Char('"') + plain + QLatin1Char('"');
}

NumberSection parseSection(const QString &section)
{
    NumberSection result;
    qsizetype first = -1;
    qsizetype last = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (isPlaceholder(c) || c == QLatin1Char('.')
                             || c == QLatin1Char(',')
                             || (c == QLatin1Char(' ') && first >= 0 && i + 1 < section.size()
                                 && isPlaceholder(section[i + 1])))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        result.prefix = section;
        return result;
    }
    result.hasDigits = true;
    result.prefix = section.left(first);
    result.suffix = section.mid(last + 1);
    const QString digits = section.mid(first, last - first + 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString integer = point < 0 ? digits : digits.left(point);
    result.integerZeros = int(integer.count(QLatin1Char('0')));
    result.grouped = integer.contains(QLatin1Char(',')) || integer.contains(QLatin1Char(' '));
    if (point >= 0) {
        for (const QChar c : digits.mid(point + 1)) {
            if (isPlaceholder(c))
                result.fraction.append(c);
        }
    }
    return result;
}

// For example, "# ##0.00 kg" parses to a grouped integer, fraction "00" and suffix " kg", which
// gives #,##0.00" kg".
QString excelSection(const NumberSection &section, int moneyScale)
{
    if (!section.hasDigits)
        return quotedLiteral(section.prefix);
    QString fraction = section.fraction;
    if (moneyScale > 0)
        fraction = QString(moneyScale, QLatin1Char('0')); // money always shows its kopecks
    // Without grouping, at least one '0' is kept, so "#" alone becomes "0".
    QString integer = section.grouped ? QStringLiteral("#,##0")
                                      : QString(qMax(1, section.integerZeros), QLatin1Char('0'));
    QString result = quotedLiteral(section.prefix) + integer;
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction;
    return result + quotedLiteral(section.suffix);
}

// Minutes are "n" in the display pictures and "m" after an hour in Excel's codes.
QString excelDateFormat(const QString &picture)
{
    QString result;
    bool quoted = false;
    for (const QChar c : picture) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            quoted = !quoted;
        // Outside quotes, n and N become m; for example, "dd.mm.yyyy hh:nn" gives "dd.mm.yyyy
        // hh:mm". Single quotes become double quotes, and quote marks themselves are always kept.
        if (quoted || (c != QLatin1Char('n') && c != QLatin1Char('N')))
            result.append(c == QLatin1Char('\'') ? QLatin1Char('"') : c);
        else
            result.append(QLatin1Char('m'));
    }
    return result;
}

// The workbook being written and the formats it has made, one per code.
class XlsxWriter
{
public:
    explicit XlsxWriter(const QString &path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to the file as they are written
        options.tmpdir = m_temporaryFolder.data();
        m_workbook = workbook_new_opt(path.toLocal8Bit().constData(), &options);
        if (!m_workbook)
            throw std::runtime_error(
                Texts::cannotWriteFile().arg(path, Texts::workbookNotMade()).toStdString());
        m_title = workbook_add_format(m_workbook);
        format_set_bold(m_title);
        format_set_text_wrap(m_title);
        format_set_align(m_title, LXW_ALIGN_VERTICAL_TOP);
    }
    // A workbook not closed is dropped without writing its file.
    ~XlsxWriter() { lxw_workbook_free(m_workbook); }
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    void sheet(const ExportTable &table, int sheetNumber, int firstRow, int rowCount);
    // Finishes the file; what went wrong, LXW_NO_ERROR when it is written.
    lxw_error close()
    {
        // The member is cleared first, so the destructor does not touch the workbook handed to
        // workbook_close.
        lxw_workbook *workbook = m_workbook;
        m_workbook = nullptr;
        return workbook_close(workbook);
    }

private:
    lxw_format *format(const QString &code);
    lxw_format *columnFormat(const ExportTable &table, int column, const QVariant &value);
    void cell(lxw_worksheet *sheet, int row, int column, const ExportTable &table,
              const ExportTable::Cell &cell);
    void text(lxw_worksheet *sheet, int row, int column, const QString &text);

    QByteArray m_temporaryFolder = QDir::tempPath().toLocal8Bit(); // read until the close
    lxw_workbook *m_workbook = nullptr;
    lxw_format *m_title = nullptr;
    QHash<QString, lxw_format *> m_formats;
};

lxw_format *XlsxWriter::format(const QString &code)
{
    // Each distinct code gets one format, made on first use and then reused from the hash.
    if (lxw_format *known = m_formats.value(code))
        return known;
    lxw_format *made = workbook_add_format(m_workbook);
    format_set_num_format(made, code.toUtf8().constData());
    m_formats.insert(code, made);
    return made;
}

lxw_format *XlsxWriter::columnFormat(const ExportTable &table, int column, const QVariant &value)
{
    // A column with no recorded kind counts as text. The scale comes from a Decimal value itself
    // and is 0 for other types.
    const Db::FieldKind kind = table.kinds.value(column, Db::FieldKind::Text);
    const int scale = value.metaType() == QMetaType::fromType<Db::Decimal>()
                          ? value.value<Db::Decimal>().scale() : 0;
    return format(excelNumberFormat(table.displayFormats.value(column), kind, scale));
}

void XlsxWriter::text(lxw_worksheet *sheet, int row, int column, const QString &text)
{
    const QString whole = text.size() > kLongestText ? text.left(kLongestText) : text;
    worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), whole.toUtf8().constData(),
                           nullptr);
}

// One cell by its value's type; NULL leaves the cell empty.
void XlsxWriter::cell(lxw_worksheet *sheet, int row, int column, const ExportTable &table,
                      const ExportTable::Cell &cell)
{
    const QVariant &value = cell.value;
    if (!value.isValid() || value.isNull())
        return;
    const lxw_row_t r = lxw_row_t(row);
    const lxw_col_t c = lxw_col_t(column);
    switch (value.typeId()) {
    case QMetaType::Bool:
        worksheet_write_boolean(sheet, r, c, value.toBool(), nullptr);
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        // Integers of magnitude 10^15 or more leave the switch and are written as the cell's text.
        if (std::llabs(value.toLongLong()) >= kExactLimit)
            break;
        worksheet_write_number(sheet, r, c, double(value.toLongLong()),
                               columnFormat(table, column, value));
        return;
    case QMetaType::Double:
        worksheet_write_number(sheet, r, c, value.toDouble(), columnFormat(table, column, value));
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: {
        // A bare time gets a date only to form a QDateTime; the date fields are zeroed below, so
        // the cell holds the time of day alone. Seconds carry the milliseconds, so 12:00:30.5
        // gives 30.5.
        const QDateTime time = value.typeId() == QMetaType::QTime
                                   ? QDateTime(QDate(1899, 12, 31), value.toTime())
                                   : value.toDateTime();
        lxw_datetime when{time.date().year(), time.date().month(), time.date().day(),
                          time.time().hour(), time.time().minute(),
                          time.time().second() + time.time().msec() / 1000.0};
        if (value.typeId() == QMetaType::QTime)
            when.year = when.month = when.day = 0;
        worksheet_write_datetime(sheet, r, c, &when, columnFormat(table, column, value));
        return;
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Db::Decimal>()) {
        const Db::Decimal decimal = value.value<Db::Decimal>();
        // For example, 123456 units at scale 2 become 1234.56. Units of 10^15 or more, or a scale
        // above 15, keep the text.
        if (std::llabs(decimal.units()) < kExactLimit && decimal.scale() <= 15) {
            // both operands are exact doubles, so the quotient is the double nearest the
            // amount: what any reader takes the exact text for
            const double number = double(decimal.units()) / std::pow(10.0, decimal.scale());
            worksheet_write_number(sheet, r, c, number, columnFormat(table, column, value));
            return;
        }
    }
    text(sheet, row, column, cell.text);
}

void XlsxWriter::sheet(const ExportTable &table, int sheetNumber, int firstRow, int rowCount)
{
    lxw_worksheet *sheet = workbook_add_worksheet(
        m_workbook, Texts::sheetName().arg(sheetNumber + 1).toUtf8().constData());
    for (int column = 0; column < table.titles.size(); ++column) {
        // The width follows the title's length within 8 to 60, so a 20-character title gives 24.
        const double width = qBound(8.0, table.titles[column].size() * 1.1 + 2, 60.0);
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    for (int column = 0; column < table.titles.size(); ++column)
        worksheet_write_string(sheet, 0, lxw_col_t(column),
                               table.titles[column].toUtf8().constData(), m_title);
    // Constant-memory mode needs rows in ascending order, which this loop keeps: titles in row 0,
    // then records from row 1.
    for (int row = 0; row < rowCount; ++row) {
        const auto &cells = table.rows[firstRow + row];
        for (int column = 0; column < cells.size(); ++column)
            cell(sheet, row + 1, column, table, cells[column]);
    }
}

} // namespace

QString excelNumberFormat(const QString &picture, Db::FieldKind kind, int scale)
{
    switch (kind) {
    case Db::FieldKind::Date:
        return picture.isEmpty() ? QStringLiteral("dd.mm.yyyy") : excelDateFormat(picture);
    case Db::FieldKind::Timestamp:
        return picture.isEmpty() ? QStringLiteral("dd.mm.yyyy hh:mm:ss")
                                 : excelDateFormat(picture);
    case Db::FieldKind::Time:
        return picture.isEmpty() ? QStringLiteral("hh:mm:ss") : excelDateFormat(picture);
    default:
        break;
    }
    // Only a Numeric value of scale 2 counts as money; scale 3 keeps the picture's own fraction.
    const int moneyScale = kind == Db::FieldKind::Numeric && scale == 2 ? 2 : 0;
    // With no picture, Float gives "General" and Numeric at scale 3 gives "#,##0.000". Every other
    // kind gives "0".
    if (picture.isEmpty()) {
        if (kind == Db::FieldKind::Float)
            return QStringLiteral("General");
        if (kind != Db::FieldKind::Numeric || scale <= 0)
            return QStringLiteral("0");
        return QStringLiteral("#,##0.") + QString(scale, QLatin1Char('0'));
    }
    QStringList sections;
    for (const QString &section : picture.split(QLatin1Char(';')))
        sections.append(excelSection(parseSection(section), moneyScale));
    return sections.join(QLatin1Char(';'));
}

void writeXlsxFile(const ExportTable &table, const QString &fileName)
{
    // the workbook is made beside the target and put in its place only when complete
    const QFileInfo target(fileName);
    // The unique name lies in the target's own folder, so the final rename stays within one file
    // system.
    QTemporaryFile partial(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.xlsx")
                                                             .arg(target.fileName())));
    if (!partial.open())
        throw std::runtime_error(
            Texts::cannotWriteFile().arg(fileName, partial.errorString()).toStdString());
    // Only the name is needed, since the library opens the path itself. The QTemporaryFile object
    // still removes the file if anything below throws.
    partial.close();
    lxw_error closed = LXW_NO_ERROR;
    {
        XlsxWriter writer(partial.fileName());
        const int rows = int(table.rows.size());
        const int sheets = qMax(1, (rows + kRowsPerSheet - 1) / kRowsPerSheet);
        for (int sheet = 0; sheet < sheets; ++sheet) {
            const int first = sheet * kRowsPerSheet;
            writer.sheet(table, sheet, first, qMin(kRowsPerSheet, rows - first));
        }
        closed = writer.close();
    }
    if (closed != LXW_NO_ERROR)
        throw std::runtime_error(
            Texts::cannotWriteFile()
                .arg(fileName,
                     Texts::workbookNotWritten().arg(QString::fromUtf8(lxw_strerror(closed))))
                .toStdString());
    // The file is made readable to group and others before it takes the target's name.
    partial.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                           | QFile::ReadOther);
    // On failure, errno's text is reported, and the temporary file is still removed on the way
    // out.
    if (std::rename(QFile::encodeName(partial.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        throw std::runtime_error(
            Texts::cannotWriteFile()
                .arg(fileName, QString::fromLocal8Bit(std::strerror(errno)))
                .toStdString());
    }
    // Auto-removal is turned off only after the rename succeeds, because the file is now the
    // target.
    partial.setAutoRemove(false);
}

} // namespace Grid
