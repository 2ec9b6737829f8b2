// The bank's exchange text (1CClientBankExchange) as the payment import reads it from a file:
// the whole file is read and handed over, or refused with a ReadError.
#include "FuzzDriver.h"

#include "platform/accounting/BankExchangeReader.h"

#include <QDir>
#include <QFile>

namespace {

// Set in setUp to a file in the scratch folder; every input is written there, because the reader
// takes a path.
QString path;

void setUp()
{
    path = QDir(Fuzz::scratchFolder()).filePath(QStringLiteral("statement.txt"));
}

// The statements' own code page: Cyrillic letters of the tokens in Windows-1251.
QByteArray windows1251(const QString &text)
{
    QByteArray result;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // U+0410..U+044F map to bytes 0xC0..0xFF by offset; for example, U+0430 becomes 0xC0 +
        // 0x20 = 0xE0. Other characters outside ASCII become '?'.
        if (u >= 0x410 && u <= 0x44F)
            result.append(char(0xC0 + (u - 0x410)));
        else if (u == 0x401)
            result.append(char(0xA8));
        else if (u == 0x451)
            result.append(char(0xB8));
        else if (u == 0x2116)
            result.append(char(0xB9));
        else
            result.append(char(u < 0x80 ? u : '?'));
    }
    return result;
}

QList<QByteArray> dictionary()
{
    const char *const words[] = {
        "1CClientBankExchange", "ВерсияФормата=1.03", "ВерсияФормата=1.02", "Кодировка=Windows",
        "Кодировка=DOS", "РасчСчет=", "СекцияРасчСчет", "КонецРасчСчет", "СекцияДокумент=",
        "Платежное поручение", "КонецДокумента", "КонецФайла", "Номер=", "Дата=", "Сумма=",
        "ПлательщикСчет=", "ПлательщикИНН=", "Плательщик=", "Плательщик1=", "ПолучательСчет=",
        "Получатель=", "ПолучательИНН=", "ДатаПоступило=", "ДатаСписано=", "НазначениеПлатежа=",
        "ДатаНачала=", "ДатаКонца=", "40703810900000001234", "7701234567", "28.12.2023",
        "31.12.2024", "15000.50", "1500,5", "\r\n", "\n", "=",
    };
    QList<QByteArray> result;
    for (const char *word : words)
        result.append(windows1251(QString::fromUtf8(word)));
    return result;
}

bool run(const QByteArray &input)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fuzz::fail("cannot write the statement");
    file.write(input);
    file.close();
    bool accepted = true;
    // Each input is read twice, without an account and with one, so both kinds of reading run. A
    // ReadError in either read marks the input refused.
    for (const QString &account : {QString(), QStringLiteral("40703810900000001234")}) {
        try {
            Accounting::BankExchangeReader reader(path, account);
            reader.read(2024, [](const Accounting::Movement &) { return true; });
        } catch (const Accounting::ReadError &) {
            accepted = false;
        }
    }
    return accepted;
}

} // namespace

int main(int argc, char **argv)
{
    Fuzz::Target target;
    target.name = QStringLiteral("bankexchange");
    // Every file under this folder becomes one seed, since no seedsOf is set.
    target.seeds = {QStringLiteral("tests/platform/accounting/data")};
    target.dictionary = dictionary();
    target.setUp = setUp;
    target.run = run;
    return Fuzz::main(argc, argv, target);
}
