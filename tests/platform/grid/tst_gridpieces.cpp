/*
 * Tests the grid helpers that run without a window or database. They cover parsing column titles
 * into header levels and a hint, and choosing print orientation, scale and column bands. They also
 * cover the round trip of the column layout text, filter expressions matched per field kind, and
 * lookup of export formats from dialog filters and file names. They turn display pictures into
 * Excel number formats, and read back XLS and XLSX output through XlsReader and XlsxReader. The
 * data-driven cases put their rows in a _data slot, which the matching slot reads with QFETCH and
 * checks with QTEST. The writers are checked through files written into a QTemporaryDir.
 */
#include "platform/grid/ColumnLayout.h"
#include "platform/grid/ColumnTitle.h"
#include "platform/grid/ExportFormat.h"
#include "platform/grid/FilterExpression.h"
#include "platform/grid/PrintLayout.h"
#include "platform/grid/ExportTable.h"
#include "platform/grid/XlsExport.h"
#include "platform/grid/XlsxExport.h"
#include "platform/db/Decimal.h"

#include "XlsReader.h"
#include "XlsxReader.h"

#include <QtTest>

using namespace Grid;

// The grid's pieces that need neither a window nor a database.
class tst_GridPieces : public QObject
{
    Q_OBJECT

private slots:
    void titles_data();
    void titles();
    void printLayout_data();
    void printLayout();
    void layoutRoundTrip();
    void layoutSkipsBrokenItems();
    void filterExpressions_data();
    void filterExpressions();
    void exportFilterIndex();
    void exportFormatChosen_data();
    void exportFormatChosen();
    void xlsTextsAcrossRecordsAndSheets();
    void excelNumberFormats_data();
    void excelNumberFormats();
    void xlsxTypesAndFormats();
    void xlsxRefusedKeepsTheFile();
};

void tst_GridPieces::titles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<QString>("hint");
    // With no " - " and no "|", the whole title is one level and the hint is empty.
    QTest::newRow("plain") << "ИНН" << QStringList{"ИНН"} << "";
    QTest::newRow("hint") << "ИНН - номер налогоплательщика" << QStringList{"ИНН"}
                          << "номер налогоплательщика";
    // Only a hyphen with blanks on both sides splits off a hint, so the hyphen in "Северо-Запад"
    // stays inside the level.
    QTest::newRow("hyphenated word stays whole")
        << "Северо-Запад - округ" << QStringList{"Северо-Запад"} << "округ";
    QTest::newRow("hyphen without blank is no hint") << "Кол-во" << QStringList{"Кол-во"} << "";
    QTest::newRow("levels") << "Адрес|Город" << QStringList{"Адрес", "Город"} << "";
    // Blanks around "|" and around the hint separator are trimmed from every part.
    QTest::newRow("levels and hint") << "Взносы | КФ ВВ - компенсационный фонд"
                                     << QStringList{"Взносы", "КФ ВВ"} << "компенсационный фонд";
    QTest::newRow("three levels") << "А|Б|В" << QStringList{"А", "Б", "В"} << "";
}

void tst_GridPieces::titles()
{
    QFETCH(QString, title);
    const ColumnTitle parsed = ColumnTitle::parse(title);
    QTEST(parsed.levels, "levels");
    QTEST(parsed.hint, "hint");
}

// Paper of 500 points across in portrait, 750 in landscape; never below three quarters.
void tst_GridPieces::printLayout_data()
{
    QTest::addColumn<QList<double>>("widths");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("bands");
    // Worked: 100+200+150 = 450 fits the 500 of portrait, so scale stays 100.
    QTest::newRow("fits portrait as on screen") << QList<double>{100, 200, 150} << false << 100
                                                << "0 1 2";
    // 300+300+100 = 700 exceeds 500 but fits 750, so landscape at full size.
    QTest::newRow("wider than portrait: landscape") << QList<double>{300, 300, 100} << true
                                                    << 100 << "0 1 2";
    // 900 exceeds 750; 750/900 ≈ 0.833 is above the 0.75 floor, so 83 percent in one band.
    QTest::newRow("a little wider than landscape: shrunk")
        << QList<double>{300, 300, 300} << true << 83 << "0 1 2";
    // 2000 would need 0.375, below the floor, so scale is 0.75 and a page holds 750/0.75 = 1000
    // points: two 400-point columns (800) fit, a third (1200) does not.
    QTest::newRow("far wider: bands of whole columns at the smallest size")
        << QList<double>{400, 400, 400, 400, 400} << true << 75 << "0 1|2 3|4";
    // The 2000-point column alone exceeds 1000 at the floor, so it takes a band of its own and its
    // neighbours cannot join it.
    QTest::newRow("one column wider than the page stands alone")
        << QList<double>{100, 2000, 100} << true << 75 << "0|1|2";
}

void tst_GridPieces::printLayout()
{
    QFETCH(QList<double>, widths);
    // Portrait width, landscape width and the smallest scale, as in the comment on the data.
    const Grid::PrintLayout layout = Grid::layoutForPrint(widths, 500, 750, 0.75);
    QTEST(layout.landscape, "landscape");
    // The scale is compared as a rounded percent, so 0.8333 gives 83.
    QTEST(qRound(layout.scale * 100), "percent");
    QStringList bands;
    for (const QList<int> &band : layout.bands) {
        QStringList columns;
        for (const int column : band)
            columns.append(QString::number(column));
        bands.append(columns.join(' '));
    }
    QTEST(bands.join('|'), "bands");
    // split() agrees with having more than one band in every row.
    QCOMPARE(layout.split(), layout.bands.size() > 1);
}

void tst_GridPieces::layoutRoundTrip()
{
    // a quoted column name may hold what a message argument would take
    const QList<ColumnState> columns{{"NAME", 240, true}, {"ID", 60, false}, {"CITY", 0, true},
                                     {"ЦЕНА %1", 80, true}};
    const QString text = serializeColumnLayout(columns);
    QCOMPARE(parseColumnLayout(text), columns);
}

void tst_GridPieces::layoutSkipsBrokenItems()
{
    // "broken" has too few fields, "B,x,1" has a width that is no number, and ",5,1" has an empty
    // name, so all three are skipped and the valid items keep their order.
    const QList<ColumnState> parsed = parseColumnLayout("A,10,1;broken;B,x,1;C,20,0;,5,1");
    QCOMPARE(parsed, (QList<ColumnState>{{"A", 10, true}, {"C", 20, false}}));
}

void tst_GridPieces::filterExpressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("matches");
    const int money = int(Db::FieldKind::Numeric);
    const int integer = int(Db::FieldKind::Integer);
    const int date = int(Db::FieldKind::Date);
    const int text = int(Db::FieldKind::Text);
    // 10000 units at scale 2, shown as "100,00".
    const QVariant m100 = QVariant::fromValue(Db::Decimal(10000, 2));
    QTest::newRow("money equal") << "100" << money << m100 << "100,00" << true;
    // A comma as the decimal separator is read the same as the whole number.
    QTest::newRow("money comma") << "100,00" << money << m100 << "100,00" << true;
    QTest::newRow("money greater") << ">100" << money << m100 << "100,00" << false;
    QTest::newRow("money greater equal") << ">=100" << money << m100 << "100,00" << true;
    QTest::newRow("money less cents") << "<100,01" << money << m100 << "100,00" << true;
    QTest::newRow("money not equal") << "<>100" << money << m100 << "100,00" << false;
    // A null value matches no comparison, even ">0".
    QTest::newRow("money null") << ">0" << money << QVariant() << "" << false;
    QTest::newRow("integer less equal") << "<=5" << integer << QVariant(5) << "5" << true;
    QTest::newRow("integer less") << "<5" << integer << QVariant(5) << "5" << false;
    // "5x" is no integer, so it falls back to text and is not found in the shown "15".
    QTest::newRow("integer junk is text") << "5x" << integer << QVariant(15) << "15" << false;
    QTest::newRow("date equal") << "05.01.2024" << date << QVariant(QDate(2024, 1, 5))
                                << "05.01.2024" << true;
    QTest::newRow("date after") << ">31.12.2023" << date << QVariant(QDate(2024, 1, 5))
                                << "05.01.2024" << true;
    QTest::newRow("date before") << "<31.12.2023" << date << QVariant(QDate(2024, 1, 5))
                                 << "05.01.2024" << false;
    QTest::newRow("text contains case-blind") << "СТРОЙ" << text << QVariant("Альфа строй")
                                              << "Альфа строй" << true;
    // A leading "=" asks for the whole text, so "альфа" does not equal "Альфа строй".
    QTest::newRow("text exact") << "=альфа" << text << QVariant("Альфа строй") << "Альфа строй"
                                << false;
    QTest::newRow("text exact case-blind") << "=АЛЬФА СТРОЙ" << text << QVariant("Альфа строй")
                                           << "Альфа строй" << true;
    // Case-blindness covers Ё as well.
    QTest::newRow("text with Ё") << "ёЛк" << text << QVariant("ООО «Ёлка»") << "ООО «Ёлка»"
                                 << true;
    QTest::newRow("text null") << "а" << text << QVariant() << "" << false;
    // "01.2024" is no full date, so it is matched as text inside the shown "05.01.2024".
    QTest::newRow("date as shown text") << "01.2024" << date << QVariant(QDate(2024, 1, 5))
                                        << "05.01.2024" << true;
    // A filter of blanks alone matches everything, a null included.
    QTest::newRow("empty matches all") << "  " << text << QVariant() << "" << true;
}

void tst_GridPieces::filterExpressions()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QFETCH(bool, matches);
    QCOMPARE(FilterExpression::parse(text, Db::FieldKind(kind)).matches(value, shown),
             matches);
}

void tst_GridPieces::exportFilterIndex()
{
    const QStringList parts = exportFilter().split('|');
    // Twelve parts make six pairs of description and pattern, and the description of the XLS
    // filter has two spaces before its pattern.
    QCOMPARE(parts.size(), 12);
    QCOMPARE(parts[8], QString("Книга Microsoft Excel  (*.xls)"));
    QCOMPARE(parts[10], QString("Книга Microsoft Excel 2007 (*.xlsx)"));
    for (int index = 1; index <= 6; ++index) {
        const auto format = exportFormatForFilterIndex(index);
        QVERIFY(format);
        // Filter index n is 1-based, so its pattern sits at part 2n-1; index 1 reads part 1.
        QCOMPARE("*." + exportExtension(*format).toUpper(), parts[index * 2 - 1]);
    }
    // Indices outside 1 to 6 name no format.
    QVERIFY(!exportFormatForFilterIndex(0));
    QVERIFY(!exportFormatForFilterIndex(7));
}

// The filter a file dialog hands back and the typed name: the filter decides, else the
// extension; -1 when neither names a format.
void tst_GridPieces::exportFormatChosen_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("format");
    const int none = -1;
    // The filter decides even when the typed name has another extension.
    QTest::newRow("filter as offered") << "Книга Microsoft Excel  (*.xls)" << "a.doc"
                                       << int(ExportFormat::Xls);
    QTest::newRow("filter with its spaces collapsed") << "Книга Microsoft Excel (*.xls)"
                                                      << "a" << int(ExportFormat::Xls);
    QTest::newRow("xlsx filter") << "Книга Microsoft Excel 2007 (*.xlsx)" << "a.xls"
                                 << int(ExportFormat::Xlsx);
    QTest::newRow("all files, typed xlsx") << "Все файлы (*)" << "Решения.XLSX"
                                           << int(ExportFormat::Xlsx);
    // A pattern in another case still names its format.
    QTest::newRow("filter in another case") << "HTML файл (*.HTM)" << "a.txt"
                                            << int(ExportFormat::Html);
    QTest::newRow("all files, typed csv") << "Все файлы (*)" << "Решения.CSV"
                                          << int(ExportFormat::Csv);
    QTest::newRow("no filter, typed html") << "" << "Решения.html" << int(ExportFormat::Html);
    QTest::newRow("all files, typed doc") << "Все файлы (*)" << "Решения.doc" << none;
    QTest::newRow("all files, no extension") << "Все файлы (*)" << "Решения" << none;
    // A filter whose pattern names no export format yields nothing, so the ".rtf" of the file name
    // decides.
    QTest::newRow("pattern of another type") << "Документ Word (*.doc)" << "a.rtf"
                                             << int(ExportFormat::Rtf);
}

void tst_GridPieces::exportFormatChosen()
{
    QFETCH(QString, filter);
    QFETCH(QString, fileName);
    QFETCH(int, format);
    // The file name is consulted only when the filter names no format.
    std::optional<ExportFormat> chosen = exportFormatForFilter(filter);
    if (!chosen)
        chosen = exportFormatForFileName(fileName);
    QCOMPARE(chosen ? int(*chosen) : -1, format);
}

// Value and shown text are the same string.
static ExportTable::Cell textCell(const QString &text)
{
    return {text, text};
}

// Texts longer than one record of the workbook, and more rows than one sheet takes, read
// back whole by another reader.
void tst_GridPieces::xlsTextsAcrossRecordsAndSheets()
{
    ExportTable table;
    table.titles = QStringList{"Т", "Ч"};
    // The shared strings' first record holds its counts (8 bytes) and the titles (5 bytes
    // each), then this text's 3-byte header: the rest of the record takes `fits` characters.
    const int fits = (8224 - 8 - 2 * 5 - 3) / 2;
    // fits = (8224-8-10-3)/2 = 4101, so 4100 'ж' fill indices 0 to 4099 and the emoji's two UTF-16
    // halves land at 4100 and 4101, on either side of the record's end.
    const QString straddling = QString(fits - 1, u'ж') + QString::fromUtf8("😀конец");
    QString alphabet;
    // 10000 characters cycling through the 32 letters from 'а'.
    for (int i = 0; i < 10000; ++i)
        alphabet += QChar(u'а' + i % 32);
    // 40000 characters, more than the 32767 that the read-back expects to be kept.
    const QString tooLong = QString(40000, u'щ');
    table.rows.append({textCell(straddling), {1, "1"}});
    table.rows.append({textCell(alphabet), {2, "2"}});
    table.rows.append({textCell(tooLong), textCell(alphabet)});
    // Rows 3 to 65539 make 65540 data rows in all, more than one sheet takes.
    for (int row = 3; row < 65540; ++row)
        table.rows.append({textCell(QString("строка %1").arg(row % 3000)), {row, ""}});
    QTemporaryDir dir;
    const QString path = dir.filePath("long.xls");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(writeXls(table));
    file.close();

    const XlsBook book = readXls(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // A second sheet is opened once the first is full.
    QCOMPARE(book.sheets, (QStringList{"Лист1", "Лист2"}));
    const QList<QStringList> &first = book.rows.at(0);
    // 65536 rows are the title row plus data rows 0 to 65534.
    QCOMPARE(first.size(), 65536);
    QCOMPARE(first[0], (QStringList{"text:Т", "text:Ч"}));
    QCOMPARE(first[1], (QStringList{"text:" + straddling, "number:1.00"}));
    QCOMPARE(first[2], (QStringList{"text:" + alphabet, "number:2.00"}));
    // The over-long text is cut to its first 32767 characters, while the cell after it stays
    // whole.
    QCOMPARE(first[3], (QStringList{"text:" + tooLong.left(32767), "text:" + alphabet}));
    QCOMPARE(first[4], (QStringList{"text:строка 3", "number:3.00"}));
    // Data row 65534 ends the first sheet: 65534 % 3000 = 2534.
    QCOMPARE(first[65535], (QStringList{"text:строка 2534", "number:65534.00"}));
    const QList<QStringList> &second = book.rows.at(1);
    // The second sheet repeats the titles and holds the last five data rows, 65535 to 65539.
    QCOMPARE(second.size(), 6);
    QCOMPARE(second[0], (QStringList{"text:Т", "text:Ч"}));
    QCOMPARE(second[5], (QStringList{"text:строка 2539", "number:65539.00"}));
}

// Display pictures of the windows turned into Excel's number codes.
void tst_GridPieces::excelNumberFormats_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("format");
    const int numeric = int(Db::FieldKind::Numeric);
    // Blanks used as group separators become Excel's comma grouping.
    QTest::newRow("grouped by spaces") << "### ### ###." << int(Db::FieldKind::BigInt) << 0
                                       << "#,##0";
    // A picture that shows money whole still gets as many decimals as the field's scale of 2.
    QTest::newRow("money shown whole keeps its kopecks") << "#,##0." << numeric << 2
                                                         << "#,##0.00";
    QTest::newRow("money without a picture") << "" << numeric << 2 << "#,##0.00";
    // Without a picture, the decimals follow the scale: 4 gives four zeros.
    QTest::newRow("four decimals") << "" << numeric << 4 << "#,##0.0000";
    QTest::newRow("whole number") << "" << int(Db::FieldKind::Integer) << 0 << "0";
    // A float with no picture gets no fixed format.
    QTest::newRow("float") << "" << int(Db::FieldKind::Float) << 0 << "General";
    QTest::newRow("one decimal") << "0.0" << int(Db::FieldKind::Float) << 0 << "0.0";
    // Single-quoted texts become double-quoted Excel literals, the minus sign is quoted too, and
    // the empty third section stays empty.
    QTest::newRow("texts and sections") << "#,##0.00 'руб.';-#,##0.00 'руб.';''" << numeric << 2
                                        << "#,##0.00\" руб.\";\"-\"#,##0.00\" руб.\";";
    QTest::newRow("date") << "dd.mm.yyyy" << int(Db::FieldKind::Date) << 0 << "dd.mm.yyyy";
    QTest::newRow("date without a picture") << "" << int(Db::FieldKind::Date) << 0
                                            << "dd.mm.yyyy";
    // The picture writes minutes as "nn", and they come out as Excel's "mm".
    QTest::newRow("minutes") << "dd.mm.yyyy hh:nn:ss" << int(Db::FieldKind::Timestamp) << 0
                             << "dd.mm.yyyy hh:mm:ss";
}

void tst_GridPieces::excelNumberFormats()
{
    QFETCH(QString, picture);
    QFETCH(int, kind);
    QFETCH(int, scale);
    QFETCH(QString, format);
    QCOMPARE(excelNumberFormat(picture, Db::FieldKind(kind), scale), format);
}

// Each kind of value read back by another reader with its type and format: money exact to
// the kopeck, however large, long texts whole, the titles frozen above the rows.
void tst_GridPieces::xlsxTypesAndFormats()
{
    ExportTable table;
    table.titles = QStringList{"Адрес, город", "Сумма", "Число", "Дата", "Изменено", "Член",
                               "Примечание", "Большое"};
    using K = Db::FieldKind;
    table.kinds = {K::Text, K::Numeric, K::BigInt, K::Date, K::Timestamp, K::Boolean, K::Memo,
                   K::BigInt};
    table.displayFormats = QStringList{"", "#,##0.", "### ### ###.", "dd.mm.yyyy",
                                       "dd.mm.yyyy hh:nn:ss", "", "", ""};
    const auto money = [](qint64 units) {
        return ExportTable::Cell{QVariant::fromValue(Db::Decimal(units, 2)),
                                 Db::Decimal(units, 2).toString()};
    };
    QString alphabet;
    for (int i = 0; i < 20000; ++i)
        alphabet += QChar(u'а' + i % 32);
    // money(60490847031) at scale 2 is 604908470.31, read back exactly with its kopecks.
    table.rows.append({textCell("Москва"), money(60490847031), {qlonglong(1234567), "1 234 567"},
                       {QDate(2024, 1, 5), "05.01.2024"},
                       {QDateTime(QDate(2024, 1, 5), QTime(13, 45, 7)), "05.01.2024 13:45:07"},
                       {true, "Да"}, textCell(alphabet),
                       {qlonglong(1234567890123456789LL), "1234567890123456789"}});
    // "=1+1" must come back as a string, not as a formula; empty values and a null BigInt leave
    // empty cells.
    table.rows.append({textCell("=1+1"), money(-5), {QVariant(), ""}, {QVariant(), ""},
                       {QVariant(), ""}, {false, "Нет"}, textCell(""), {qlonglong(0), "0"}});
    // 123456789012345 units at scale 2 read back as 1234567890123.45.
    table.rows.append({textCell("Тверь"), money(123456789012345), {qlonglong(-7), "-7"},
                       {QDate(1900, 3, 1), "01.03.1900"}, {QVariant(), ""}, {QVariant(), ""},
                       textCell("строка"), {QVariant(), ""}});
    QTemporaryDir dir;
    const QString path = dir.filePath("Решения.xlsx");
    writeExportFile(ExportFormat::Xlsx, table, path);

    const XlsxBook book = readXlsx(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets, QStringList{"Лист1"});
    // The title row is frozen, so the first cell that scrolls is A2.
    QCOMPARE(book.frozen, QString("A2"));
    const QList<QStringList> &rows = book.rows.at(0);
    // The title row plus the three data rows.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].first(), QString("s:Адрес, город|General"));
    QCOMPARE(rows[1], (QStringList{"s:Москва|General", "n:604908470.31|#,##0.00",
                                   "n:1234567|#,##0", "d:2024-01-05T00:00:00|dd.mm.yyyy",
                                   "d:2024-01-05T13:45:07|dd.mm.yyyy hh:mm:ss", "b:True|General",
                                   "s:" + alphabet + "|General",
                                   "s:1234567890123456789|General"}));
    QCOMPARE(rows[2], (QStringList{"s:=1+1|General", "n:-0.05|#,##0.00", "", "", "",
                                   "b:False|General", "", "n:0|0"}));
    QCOMPARE(rows[3], (QStringList{"s:Тверь|General", "n:1234567890123.45|#,##0.00",
                                   "n:-7|#,##0", "d:1900-03-01T00:00:00|dd.mm.yyyy", "", "",
                                   "s:строка|General", ""}));
}

// A file that cannot be written is said so, and nothing half-written is left behind.
void tst_GridPieces::xlsxRefusedKeepsTheFile()
{
    ExportTable table;
    table.titles = QStringList{"Т"};
    table.kinds = {Db::FieldKind::Text};
    table.rows.append({textCell("новое")});
    QTemporaryDir dir;
    // A path through folders that do not exist throws instead of writing.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             writeExportFile(ExportFormat::Xlsx, table,
                                             dir.filePath("нет/такой/папки.xlsx")));
    // a folder in the way of the file: the workbook is made and then cannot take its place
    const QString path = dir.filePath("старое.xlsx");
    // A folder already takes the file's name, so nothing can be put in its place.
    QVERIFY(QDir().mkpath(path + "/внутри"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, writeExportFile(ExportFormat::Xlsx, table, path));
    // The folder in the way and its content are left as they were.
    QVERIFY(QFileInfo(path + "/внутри").isDir());
    // Apart from the folder standing at the file's name, no other entry, hidden or not, remains in
    // the directory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"старое.xlsx"});
}

QTEST_GUILESS_MAIN(tst_GridPieces)
#include "tst_gridpieces.moc"
