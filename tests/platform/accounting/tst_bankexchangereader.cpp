/*
 * Checks the 1CClientBankExchange statement reader: its code page tables, amounts in kopecks,
 * which payments of a year a statement yields, the errors that refuse a file, stopping early, and
 * files as various bank clients write them. Every reading goes through readAll. For each movement
 * handed over, it keeps a describe line or a "number: reason" entry, plus the movement's identity;
 * it also keeps the notes, the period, and the text of any ReadError. The refused and unreadable
 * cases write their statement to a temporary file, the Windows-1251 ones through toWindows1251,
 * which inverts the reader's own table.
 */
#include "MovementText.h"
#include "platform/accounting/BankExchangeReader.h"
#include "platform/accounting/CodePages.h"
#include "platform/accounting/Kopecks.h"

#include <QtTest>

using namespace Accounting;

// Each slot with a _data twin runs once per row that twin adds; cancel runs once.
class tst_BankExchangeReader : public QObject
{
    Q_OBJECT

private slots:
    void codePages_data();
    void codePages();
    void kopecks_data();
    void kopecks();
    void statements_data();
    void statements();
    void refused_data();
    void refused();
    void cancel();
    void bankClients_data();
    void bankClients();
    void unreadable_data();
    void unreadable();
};

namespace {

// The association's account that most rows pass as ownAccount; refused() also writes it into its
// generated statement.
const QString OwnAccount = QStringLiteral("40703810900000001234");

// VIRDA_BANK_FILES is joined to a literal at compile time, so it has to be a string literal macro.
QString dataFile(const char *name)
{
    return QStringLiteral(VIRDA_BANK_FILES "/") + QString::fromLatin1(name);
}

QString bankFile(const char *name)
{
    return QStringLiteral(VIRDA_BANK_FILES "/banks/") + QString::fromLatin1(name);
}

// When a ReadError was thrown, error holds its text and the lists keep whatever was handed over
// before the throw.
struct Reading
{
    QStringList movements; // the payments handed over
    QStringList skipped;   // "number: reason" of the documents handed over as no payment
    // The identity of every movement handed over, paid or skipped, in the order handed over.
    QStringList identities;
    QStringList notes;
    Period period;
    QString error;
};

// period(year) is asked before read, and notes only after read returns; a ReadError from either
// call skips the rest. The callback always returns true, so the reader goes through the whole
// file. A skipped entry keeps the identity up to its first '/': "101/04.03.2024/1500000/…" gives
// "101".
Reading readAll(const QString &path, const QString &ownAccount, int year)
{
    Reading reading;
    BankExchangeReader reader(path, ownAccount);
    try {
        reading.period = reader.period(year);
        reader.read(year, [&](const Movement &m) {
            if (m.skipReason.isEmpty())
                reading.movements.append(describe(m));
            else
                reading.skipped.append(m.identity.section(QLatin1Char('/'), 0, 0) + ": "
                                       + m.skipReason);
            reading.identities.append(m.identity);
            return true;
        });
        reading.notes = reader.notes();
    } catch (const ReadError &e) {
        reading.error = e.text();
    }
    return reading;
}

// Windows-1251 by inverting the reader's own table, which codePages() checks letter by letter.
QByteArray toWindows1251(const QString &text)
{
    // Each byte from 0x80 to 0xFF is decoded alone and keyed by the character it gives. If two
    // bytes gave the same character, the later byte would win. Characters below 0x80 are written
    // as their own code, and any character missing from the table becomes '?'.
    QHash<QChar, char> bytes;
    for (int code = 0x80; code < 0x100; ++code) {
        const char byte = char(code);
        bytes.insert(
            Internal::decodeByTable(QByteArrayView(&byte, 1), Internal::CodePage::Windows1251)
                .at(0),
            byte);
    }
    QByteArray result;
    for (const QChar c : text)
        result.append(c.unicode() < 0x80 ? char(c.unicode()) : bytes.value(c, '?'));
    return result;
}

} // namespace

// Each row pairs a code page with one byte per letter of the letters string in codePages, in the
// same order: 67 bytes for the 67 characters.
void tst_BankExchangeReader::codePages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray windows =
        QByteArray::fromHex("c0c1c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedf"
                            "e0e1e2e3e4e5e6e7e8e9eaebecedeeeff0f1f2f3f4f5f6f7f8f9fafbfcfdfeff"
                            "a8b8b9");
    const QByteArray dos =
        QByteArray::fromHex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f"
                            "a0a1a2a3a4a5a6a7a8a9aaabacadaeafe0e1e2e3e4e5e6e7e8e9eaebecedeeef"
                            "f0f1fc");
    QTest::newRow("windows-1251") << int(Internal::CodePage::Windows1251) << windows;
    QTest::newRow("dos-866") << int(Internal::CodePage::Dos866) << dos;
}

void tst_BankExchangeReader::codePages()
{
    QFETCH(int, page);
    QFETCH(QByteArray, bytes);
    const QString letters = QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
                                           "абвгдежзийклмнопрстуфхцчшщъыьэюяЁё№");
    const auto codePage = Internal::CodePage(page);
    // The table is checked against the expected letters, then against Internal::decode on every
    // printable byte, then decode itself against the letters, and ASCII must pass through
    // unchanged.
    QCOMPARE(Internal::decodeByTable(bytes, codePage), letters);
    // where Qt knows the code page (ICU), the tables agree with it on every printable byte
    // (ICU's IBM866 swaps some control characters, which no statement holds)
    QByteArray everyByte;
    for (int code = 0x20; code < 256; ++code) {
        if (code != 0x7F)
            everyByte.append(char(code));
    }
    QCOMPARE(Internal::decodeByTable(everyByte, codePage), Internal::decode(everyByte, codePage));
    QCOMPARE(Internal::decode(bytes, codePage), letters);
    QCOMPARE(Internal::decodeByTable("Plain ASCII = 1.03", codePage),
             QStringLiteral("Plain ASCII = 1.03"));
}

// -1 marks a refusal, so no row may expect -1 kopecks as a real result. BankText takes digits with
// at most two fraction digits after a point or comma: "1500.5" gives 150050. Json also takes a
// sign, trailing zeros and an exponent: "125e-2" is 1.25, which gives 125.
void tst_BankExchangeReader::kopecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("json");
    QTest::addColumn<qint64>("kopecks"); // -1: refused
    QTest::newRow("bank whole") << "1500" << false << qint64(150000);
    QTest::newRow("bank one digit") << "1500.5" << false << qint64(150050);
    QTest::newRow("bank comma") << "0,07" << false << qint64(7);
    // 92233720368547758.07 is exactly qint64's maximum in kopecks; the row below, one kopeck more,
    // overflows and is refused.
    QTest::newRow("bank large") << "92233720368547758.07" << false << qint64(9223372036854775807);
    QTest::newRow("bank too large") << "92233720368547758.08" << false << qint64(-1);
    QTest::newRow("bank three digits") << "10.000" << false << qint64(-1);
    QTest::newRow("bank sign") << "-10.00" << false << qint64(-1);
    QTest::newRow("bank groups") << "1 000.00" << false << qint64(-1);
    QTest::newRow("bank bare point") << "10." << false << qint64(-1);
    QTest::newRow("bank empty") << "" << false << qint64(-1);
    QTest::newRow("bank exponent") << "1e3" << false << qint64(-1);
    QTest::newRow("json fraction") << "1234.56" << true << qint64(123456);
    // 0.29 times 100 in double arithmetic is just under 29, so this row catches any reading
    // through double that truncates.
    QTest::newRow("json not binary") << "0.29" << true << qint64(29);
    QTest::newRow("json negative") << "-0.1" << true << qint64(-10);
    QTest::newRow("json trailing zeros") << "12.3400" << true << qint64(1234);
    QTest::newRow("json exponent") << "1.5E3" << true << qint64(150000);
    QTest::newRow("json small exponent") << "125e-2" << true << qint64(125);
    QTest::newRow("json below kopeck") << "0.001" << true << qint64(-1);
    QTest::newRow("json comma") << "1,5" << true << qint64(-1);
    QTest::newRow("json huge exponent") << "1e300" << true << qint64(-1);
}

void tst_BankExchangeReader::kopecks()
{
    QFETCH(QString, text);
    QFETCH(bool, json);
    QFETCH(qint64, kopecks);
    const std::optional<qint64> value = Internal::parseKopecks(
        text, json ? Internal::AmountSyntax::Json : Internal::AmountSyntax::BankText);
    // value_or(-1) folds a refusal into the table's -1.
    QCOMPARE(value.value_or(-1), kopecks);
}

// An empty ownAccount asks the reader to take the account from the statement's header. Rows with
// an error expect no movements at all.
void tst_BankExchangeReader::statements_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ownAccount");
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("movements");
    QTest::addColumn<QString>("error");

    // The fields follow describe: moment, amount in kopecks, debit, credit, counterparty code,
    // INN, payer and text. For example, 1500050 kopecks is 15000.50.
    const QStringList of2024 = {
        // received on 9 January, paid on 28 December: the receipt date counts
        "2024-01-09T00:00:00|1500050|51|||7701234567|ООО \"Стройтрест №1\"|"
        "Членский взнос за 2024 год. НДС не облагается",
        // recipient's settlement account; no receipt date; the payer in Плательщик1
        "2024-03-15T00:00:00|250050|51|||5402000001|ЗАО «Мостовик»|Вступительный взнос",
        "2024-12-31T00:00:00|700|51|||780111111111|ИП Ёлкин Пётр Ильич|Целевой взнос; ёмкость «Щ»",
    };
    QTest::newRow("windows 2024") << dataFile("statement-1251.txt") << OwnAccount << 2024 << of2024
                                  << QString();
    QTest::newRow("own account from the header")
        << dataFile("statement-1251.txt") << QString() << 2024 << of2024 << QString();
    QTest::newRow("windows 2023")
        << dataFile("statement-1251.txt") << OwnAccount << 2023
        << QStringList{"2023-12-29T00:00:00|105|51|||6600000002|ООО Уралстрой|Взнос за 2023 год"}
        << QString();
    // The file holds no document of 2025, so an empty list and no error are expected.
    QTest::newRow("windows 2025") << dataFile("statement-1251.txt") << OwnAccount << 2025
                                  << QStringList() << QString();
    QTest::newRow("dos 1.02")
        << dataFile("statement-866.txt") << OwnAccount << 2024
        << QStringList{"2024-02-02T00:00:00|12345678999|51|||2310000003|ООО \"Фундамент-Юг\"|"
                       "Оплата по счёту № 12 от 01.02.2024, без НДС"}
        << QString();
    QTest::newRow("another account")
        << dataFile("other-account.txt") << OwnAccount << 2024 << QStringList()
        << "Выписка по счету 40702810000000009999, а не по счету ассоциации " + OwnAccount;
    QTest::newRow("document without end")
        << dataFile("malformed.txt") << OwnAccount << 2024 << QStringList()
        << "Строка 22 (кодировка Windows-1251): документ не закончен строкой КонецДокумента";
    // The expected error embeds the system's own message, hence "No such file or directory".
    QTest::newRow("no file") << dataFile("absent.txt") << OwnAccount << 2024 << QStringList()
                             << "Не удалось открыть файл «" + dataFile("absent.txt") +
                                    "»: No such file or directory";
}

// The error is compared first, so a refused file reports its reason before any difference in
// movements.
void tst_BankExchangeReader::statements()
{
    QFETCH(QString, file);
    QFETCH(QString, ownAccount);
    QFETCH(int, year);
    QFETCH(QStringList, movements);
    QFETCH(QString, error);
    const Reading reading = readAll(file, ownAccount, year);
    QCOMPARE(reading.error, error);
    QCOMPARE(reading.movements, movements);
}

void tst_BankExchangeReader::refused_data()
{
    QTest::addColumn<int>("line");            // the line of the good statement to replace; 0: none
    QTest::addColumn<QString>("replacement"); // lines; empty drops the line
    QTest::addColumn<QString>("error");

    QTest::newRow("good statement") << 0 << ""
                                    << "";
    QTest::newRow("no first line") << 1 << ""
                                   << "Строка 1 (кодировка Windows-1251): файл не является выпиской 1CClientBankExchange";
    QTest::newRow("another first line")
        << 1 << "1CClientBankExchange2"
        << "Строка 1 (кодировка Windows-1251): файл не является выпиской 1CClientBankExchange";
    QTest::newRow("unknown encoding") << 3 << "Кодировка=KOI8-R"
                                      << "Строка 3 (кодировка Windows-1251): неизвестная кодировка «KOI8-R»";
    QTest::newRow("line without equals") << 11 << "Сумма 10.00"
                                         << "Строка 11 (кодировка Windows-1251): нет знака «=» в строке «Сумма 10.00»";
    QTest::newRow("document without end")
        << 14 << ""
        << "Строка 9 (кодировка Windows-1251): документ не закончен строкой КонецДокумента";
    QTest::newRow("document in a document")
        << 14 << "СекцияДокумент=Платежное поручение"
        << "Строка 9 (кодировка Windows-1251): документ не закончен строкой КонецДокумента";
    QTest::newRow("end without document") << 9 << "КонецДокумента"
                                          << "Строка 9 (кодировка Windows-1251): «КонецДокумента» здесь не ожидается";
    QTest::newRow("account section never closed")
        << 8 << ""
        << "Строка 5 (кодировка Windows-1251): секция расчётного счёта не закрыта строкой КонецРасчСчет";
    // the document before it is complete and of the year: still nothing is handed over
    QTest::newRow("no end of file")
        << 15 << ""
        << "Строка 14 (кодировка Windows-1251): нет строки КонецФайла: файл записан не полностью";
    QTest::newRow("bad date") << 10 << "Дата=31.02.2024"
                              << "Строка 10 (кодировка Windows-1251): «31.02.2024» не является датой вида ДД.ММ.ГГГГ";
    QTest::newRow("bad receipt date")
        << 12 << "ДатаПоступило=2024-02-01"
        << "Строка 12 (кодировка Windows-1251): «2024-02-01» не является датой вида ДД.ММ.ГГГГ";
    QTest::newRow("no date") << 10 << ""
                             << "Строка 9 (кодировка Windows-1251): в документе нет даты (Дата)";
    QTest::newRow("three fraction digits")
        << 11 << "Сумма=10.005"
        << "Строка 11 (кодировка Windows-1251): «10.005» не является суммой с не более чем двумя знаками после запятой";
    QTest::newRow("negative amount")
        << 11 << "Сумма=-10.00"
        << "Строка 11 (кодировка Windows-1251): «-10.00» не является суммой с не более чем двумя знаками после запятой";
    QTest::newRow("no amount") << 11 << ""
                               << "Строка 9 (кодировка Windows-1251): в документе нет суммы (Сумма)";
    // a bad document outside the year and not to the association still refuses the file
    QTest::newRow("bad amount elsewhere")
        << 13 << "ПолучательСчет=40702810500000000777\nДата=01.02.2023\nСумма=сто"
        << "Строка 15 (кодировка Windows-1251): «сто» не является суммой с не более чем двумя знаками после запятой";
}

// Builds the good statement, applies the row's edit, and writes it in Windows-1251 with CRLF after
// every line, including the last. Exactly one movement is expected when there is no error, and
// none otherwise.
void tst_BankExchangeReader::refused()
{
    QFETCH(int, line);
    QFETCH(QString, replacement);
    QFETCH(QString, error);
    QStringList lines = {
        "1CClientBankExchange",               // 1
        "ВерсияФормата=1.03",                 // 2
        "Кодировка=Windows",                  // 3
        "РасчСчет=" + OwnAccount,             // 4
        "СекцияРасчСчет",                     // 5
        "РасчСчет=" + OwnAccount,             // 6
        "ВсегоПоступило=10.00",               // 7
        "КонецРасчСчет",                      // 8
        "СекцияДокумент=Платежное поручение", // 9
        "Дата=01.02.2024",                    // 10
        "Сумма=10.00",                        // 11
        "ДатаПоступило=01.02.2024",           // 12
        "ПолучательСчет=" + OwnAccount,       // 13
        "КонецДокумента",                     // 14
        "КонецФайла",                         // 15
    };
    if (line > 0) {
        lines.removeAt(line - 1);
        if (!replacement.isEmpty()) {
            const QStringList added = replacement.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < added.size(); ++i)
                lines.insert(line - 1 + i, added[i]);
        }
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("statement.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(toWindows1251(lines.join("\r\n") + "\r\n"));
    file.close();

    const Reading reading = readAll(path, OwnAccount, 2024);
    QCOMPARE(reading.error, error);
    QCOMPARE(reading.movements.size(), error.isEmpty() ? 1 : 0);
}

// On the second call ++taken reaches 2, which is not below 2, so the callback returns false. A
// reader that went on would call a third time and make taken 3; skipped documents are counted too.
void tst_BankExchangeReader::cancel()
{
    BankExchangeReader reader(dataFile("statement-1251.txt"), OwnAccount);
    int taken = 0;
    reader.read(2024, [&](const Movement &) { return ++taken < 2; });
    QCOMPARE(taken, 2);
}

// Statements as several banks' clients and accounting programs write them: the purpose on
// numbered lines, the payer after "ИНН …", UTF-8 under a Windows header, a byte-order mark,
// DOS-866, LF-only lines, the account only in its section, two accounts in one statement.
void tst_BankExchangeReader::bankClients_data()
{
    // period is the first and last date in ISO form joined by a space. An invalid date gives an
    // empty string, so the year-before row expects " ".
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ownAccount");
    QTest::addColumn<QStringList>("movements");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("note");

    QTest::newRow("numbered purpose, ИНН before the name, CRLF, Windows-1251")
        << bankFile("sber-1251.txt") << OwnAccount
        << QStringList{
               "2024-03-04T00:00:00|1500000|51|||7700000002|ООО «Бета»|"
               "Членские взносы за март 2024 г. по счету б/н НДС не облагается",
               "2024-03-05T00:00:00|250050|51|||7799999999|ООО «Новострой»|"
               "Взнос в КФ ВВ за 2024 год",
               "2024-03-12T00:00:00|3000000|51|||7700000003|ООО «Гамма»|"
               "Оплата по счету ЧВ-6/0324 от 01.03.2024 Сумма 30000-00 Без НДС",
               "2024-03-15T00:00:00|77777|51|||7700000001|ООО «Альфа»|"
               "Оплата по договору 15 от 01.02.2024",
               "2024-03-20T00:00:00|500000|51|||7700000002|ООО «Бета»|"
               "Целевой взнос на проведение съезда"}
        << QStringList{"5: исходящий платёж"} << "2024-03-01 2024-03-31" << QString();
    QTest::newRow("UTF-8 under a Windows header, LF, account only in its section")
        << bankFile("tochka-utf8.txt") << QString()
        << QStringList{"2024-04-02T00:00:00|1500000|51|||7700000001|ООО «Альфа»|"
                       "Членский взнос за апрель 2024 г.",
                       "2024-04-03T00:00:00|4000000|51|||7700000002|ООО «Бета»|"
                       "Взнос в компенсационный фонд ОДО"}
        << QStringList{"9: документ не по счёту ассоциации"} << "2024-04-01 2024-04-30"
        << "Выписка «tochka-utf8.txt» записана в UTF-8, хотя в ней указана кодировка "
           "«Windows-1251»: прочитана как UTF-8";
    QTest::newRow("byte-order mark, encoding in small letters, settlement-account keys")
        << bankFile("bom-utf8.txt") << OwnAccount
        << QStringList{"2024-05-14T00:00:00|1500000|51|||7711111111|ООО «Родственник»|"
                       "Оплата за ООО «Бета» по счету № ЧВ-2/0524, членские взносы",
                       "2024-05-20T00:00:00|60000|51|||7700000003|ООО «Гамма»|Взнос ВВ"}
        << QStringList() << "2024-05-01 2024-05-31"
        << "Выписка «bom-utf8.txt» записана в UTF-8, хотя в ней указана кодировка "
           "«Windows-1251»: прочитана как UTF-8";
    // Skipped entries keep the order in which they were handed over, not numeric order, so "402"
    // comes before "7".
    QTest::newRow("DOS-866, two accounts in one statement")
        << bankFile("dos-866.txt") << OwnAccount
        << QStringList{"2024-06-03T00:00:00|1234567|51|||7700000001|ООО \"Альфа\"|"
                       "Членские взносы за июнь"}
        << QStringList{"402: документ не по счёту ассоциации",
                       "7: документ не по счёту ассоциации"}
        << "2024-06-01 2024-06-30" << QString();
    QTest::newRow("no period in the header: the documents say it")
        << bankFile("no-period.txt") << OwnAccount
        << QStringList{"2024-02-12T00:00:00|160000|51|||7700000002|ООО Бета|"
                       "Членские взносы за февраль",
                       "2024-03-20T00:00:00|170000|51|||7700000001|ООО Альфа|"
                       "Членские взносы за март"}
        << QStringList() << "2024-02-12 2024-03-20" << QString();
    // bankClients reads this row with the year 2022. Every document is skipped, either for its
    // date outside the year or as an outgoing payment, and no error is expected.
    QTest::newRow("a statement of the year before")
        << dataFile("statement-1251.txt") << OwnAccount << QStringList()
        << QStringList{"512: дата 09.01.2024 вне учётного года 2022", "17: дата 15.03.2024 вне "
                       "учётного года 2022", "3: исходящий платёж", "9: дата 31.12.2024 вне "
                       "учётного года 2022", "44: дата 29.12.2023 вне учётного года 2022"}
        << " " << QString();
}

void tst_BankExchangeReader::bankClients()
{
    QFETCH(QString, file);
    QFETCH(QString, ownAccount);
    QFETCH(QStringList, movements);
    QFETCH(QStringList, skipped);
    QFETCH(QString, period);
    QFETCH(QString, note);
    // The year comes from the row tag: a tag without "year before" is read as 2024.
    const int year = QString::fromLatin1(QTest::currentDataTag()).contains("year before") ? 2022 : 2024;
    const Reading reading = readAll(file, ownAccount, year);
    QCOMPARE(reading.error, QString());
    QCOMPARE(reading.movements, movements);
    QCOMPARE(reading.skipped, skipped);
    QCOMPARE(reading.period.first.toString(Qt::ISODate) + QLatin1Char(' ')
                 + reading.period.last.toString(Qt::ISODate),
             period);
    QCOMPARE(reading.notes.join(QLatin1Char('\n')), note);
    // a document is known by its number, date, amount and payer's account, and by nothing else
    QCOMPARE(QSet<QString>(reading.identities.cbegin(), reading.identities.cend()).size(),
             reading.identities.size());
    // The identity's parts are number, date, amount in kopecks and the payer's account.
    if (file.endsWith(QLatin1String("sber-1251.txt")))
        QCOMPARE(reading.identities.constFirst(),
                 QStringLiteral("101/04.03.2024/1500000/40702810100000000111"));
}

void tst_BankExchangeReader::unreadable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("ownAccount");
    QTest::addColumn<QString>("error");

    const QString account = OwnAccount;
    const QString good = "1CClientBankExchange\r\nКодировка=%1\r\nРасчСчет=" + account
                         + "\r\nСекцияДокумент=Платежное поручение\r\nДата=01.02.2024\r\n%2\r\n"
                           "ПолучательСчет=" + account + "\r\nНазначениеПлатежа=Членские взносы\r\n"
                           "КонецДокумента\r\nКонецФайла\r\n";
    // QStringEncoder is valid only where Qt has IBM866. The fallback maps А to п (U+0410 to
    // U+043F) onto 0x80 to 0xAF, and р to я onto 0xE0 to 0xEF, so С (U+0421) becomes 0x91; any
    // other non-ASCII character becomes '?'.
    QStringEncoder dos("IBM866");
    const auto dosBytes = [&](const QString &text) -> QByteArray {
        if (dos.isValid())
            return dos.encode(text);
        QByteArray bytes; // the table's inverse where Qt has no IBM866
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x80) bytes.append(char(u));
            else if (u >= 0x410 && u <= 0x43F) bytes.append(char(0x80 + (u - 0x410)));
            else if (u >= 0x440 && u <= 0x44F) bytes.append(char(0xE0 + (u - 0x440)));
            else bytes.append('?');
        }
        return bytes;
    };
    // DOS bytes under a Windows header: read in DOS-866, said so, the fault quoted readably
    QTest::newRow("DOS bytes under a Windows header")
        << dosBytes(good.arg(QStringLiteral("Windows"), QStringLiteral("Сумма 10.00")))
        << account
        << "Строка 6 (кодировка DOS-866): нет знака «=» в строке «Сумма 10.00»";
    QTest::newRow("bytes no encoding reads")
        << toWindows1251(good.arg(QStringLiteral("Windows"), QStringLiteral("Сумма=10.00\r\nJUNK")))
               .replace("JUNK", "\x01\x9a\x9b\x9c\x9d\x9e\x9f")
        << account
        << "Строка 7 (кодировка Windows-1251): нет знака «=» в строке, текст которой не "
           "читается в этой кодировке";
    // WINDOWS in capitals is still accepted: no error, and one movement.
    QTest::newRow("declared value in capitals")
        << toWindows1251(good.arg(QStringLiteral("WINDOWS"), QStringLiteral("Сумма=10.00")))
        << account << QString();
    // The replace adds a second РасчСчет line right after the header's own. With no ownAccount
    // set, the reader must refuse and ask for the account.
    QTest::newRow("two accounts and none set")
        << toWindows1251(good.arg(QStringLiteral("Windows"), QStringLiteral("Сумма=10.00"))
                             .replace("РасчСчет=" + account,
                                      "РасчСчет=" + account + "\r\nРасчСчет=40703810200000005678"))
        << QString()
        << "В выписке несколько счетов (" + account + ", 40703810200000005678): укажите счёт "
           "ассоциации в настройках (раздел «1С», значение «Расчетный счет»).";
}

// The row's bytes are written as they are, with no conversion, and read for the year 2024.
void tst_BankExchangeReader::unreadable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, ownAccount);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("statement.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const Reading reading = readAll(file.fileName(), ownAccount, 2024);
    QCOMPARE(reading.error, error);
    QCOMPARE(reading.movements.size(), error.isEmpty() ? 1 : 0);
}

// Builds a main around a QCoreApplication with no GUI; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(tst_BankExchangeReader)
#include "tst_bankexchangereader.moc"
