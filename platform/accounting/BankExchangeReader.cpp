#include "platform/accounting/BankExchangeReader.h"

#include "platform/accounting/AccountingTexts.h"
#include "platform/accounting/CodePages.h"
#include "platform/accounting/Kopecks.h"

#include <QFile>
#include <QHash>
#include <QList>

namespace Accounting {

namespace {

using Internal::AmountSyntax;
using Internal::CodePage;

// Markers and keys of the exchange text.
constexpr QStringView FirstLine = u"1CClientBankExchange";
constexpr QStringView KeyEncoding = u"Кодировка";
constexpr QStringView EncodingDos = u"DOS";
constexpr QStringView EncodingWindows = u"Windows";
constexpr QStringView KeyAccount = u"РасчСчет";
constexpr QStringView AccountSection = u"СекцияРасчСчет";
constexpr QStringView AccountSectionEnd = u"КонецРасчСчет";
constexpr QStringView DocumentSection = u"СекцияДокумент";
constexpr QStringView DocumentEnd = u"КонецДокумента";
constexpr QStringView FileEnd = u"КонецФайла";
constexpr QStringView KeyDate = u"Дата";
constexpr QStringView KeyReceived = u"ДатаПоступило";
constexpr QStringView KeyAmount = u"Сумма";
constexpr QStringView KeyRecipientAccount = u"ПолучательСчет";
constexpr QStringView KeyRecipientSettlementAccount = u"ПолучательРасчСчет";
constexpr QStringView KeyPayerInn = u"ПлательщикИНН";
constexpr QStringView KeyPayer = u"Плательщик";
constexpr QStringView KeyPayer1 = u"Плательщик1";
constexpr QStringView KeyPurpose = u"НазначениеПлатежа";
constexpr QStringView BankAccount = u"51";

[[noreturn]] void fail(int line, const QString &what)
{
    throw ReadError(Texts::atLine().arg(line).arg(what));
}

struct Field
{
    int line = 0;
    QString value;
};

// One document between СекцияДокумент and КонецДокумента, its fields by key.
struct Document
{
    int line = 0;
    QHash<QString, Field> fields;

    QString value(QStringView key) const { return fields.value(key.toString()).value; }
};

// What the file says, checked whole.
struct Statement
{
    QStringList accounts; // РасчСчет of the header
    QList<Document> documents;
};

QList<QByteArrayView> splitLines(const QByteArray &bytes)
{
    QList<QByteArrayView> lines;
    QByteArrayView rest(bytes);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView line = end < 0 ? rest : rest.first(end);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
    }
    return lines;
}

// The code page named by the header's Кодировка line; the key itself is written in that code
// page, so each line is tried in both. Windows when the file does not say.
CodePage codePageOf(const QList<QByteArrayView> &lines)
{
    const QString prefix = KeyEncoding.toString() + QLatin1Char('=');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const CodePage page : {CodePage::Windows1251, CodePage::Dos866}) {
            const QString line = Internal::decodeByTable(lines[i], page).trimmed();
            if (!line.startsWith(prefix))
                continue;
            const QString name = line.mid(prefix.size()).trimmed();
            if (name.compare(EncodingWindows, Qt::CaseInsensitive) == 0)
                return CodePage::Windows1251;
            if (name.compare(EncodingDos, Qt::CaseInsensitive) == 0)
                return CodePage::Dos866;
            fail(int(i + 1), Texts::unknownEncoding().arg(name));
        }
    }
    return CodePage::Windows1251;
}

// Reads the sections line by line; the first fault ends the reading with its line number.
class Parser
{
public:
    Statement parse(const QStringList &lines)
    {
        if (lines.isEmpty() || lines.first().trimmed() != FirstLine)
            fail(1, Texts::notBankExchange());
        for (qsizetype i = 1; i < lines.size() && m_place != Place::Ended; ++i)
            take(int(i + 1), lines[i].trimmed());
        checkClosed();
        if (m_place != Place::Ended)
            fail(int(lines.size()), Texts::noEndOfFile());
        return m_statement;
    }

private:
    enum class Place { Header, Account, Document, Ended };

    void take(int line, const QString &text)
    {
        if (text.isEmpty())
            return;
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        const QString key = (equals < 0 ? text : text.left(equals)).trimmed();
        if (key == AccountSection || key == DocumentSection || key == FileEnd)
            checkClosed();
        if (key == AccountSection) {
            m_place = Place::Account;
            m_sectionLine = line;
        } else if (key == DocumentSection) {
            m_place = Place::Document;
            m_document = Document{line, {}};
        } else if (key == FileEnd) {
            m_place = Place::Ended;
        } else if (key == AccountSectionEnd || key == DocumentEnd) {
            close(line, key);
        } else if (equals < 0) {
            fail(line, Texts::noEquals().arg(text));
        } else {
            field(line, key, text.mid(equals + 1).trimmed());
        }
    }

    void field(int line, const QString &key, const QString &value)
    {
        if (m_place == Place::Header && key == KeyAccount)
            m_statement.accounts.append(value);
        else if (m_place == Place::Document)
            m_document.fields.insert(key, Field{line, value});
    }

    void close(int line, const QString &key)
    {
        const bool document = key == DocumentEnd;
        if (m_place != (document ? Place::Document : Place::Account))
            fail(line, Texts::unexpectedLine().arg(key));
        if (document)
            m_statement.documents.append(m_document);
        m_place = Place::Header;
    }

    void checkClosed() const
    {
        if (m_place == Place::Document)
            fail(m_document.line, Texts::documentNotEnded());
        if (m_place == Place::Account)
            fail(m_sectionLine, Texts::accountSectionNotEnded());
    }

    Place m_place = Place::Header;
    int m_sectionLine = 0;
    Document m_document;
    Statement m_statement;
};

QDate dateOf(const Document &document, QStringView key)
{
    const Field field = document.fields.value(key.toString());
    const QDate date = QDate::fromString(field.value, QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        fail(field.line, Texts::badDate().arg(field.value));
    return date;
}

// The movement of a document, its date and amount checked.
Movement movementOf(const Document &document)
{
    if (!document.fields.contains(KeyDate.toString()))
        fail(document.line, Texts::noDate());
    const Field amount = document.fields.value(KeyAmount.toString());
    if (!document.fields.contains(KeyAmount.toString()))
        fail(document.line, Texts::noAmount());
    Movement movement;
    const QDate date = dateOf(document, KeyDate);
    const bool received = !document.value(KeyReceived).isEmpty();
    movement.moment = QDateTime(received ? dateOf(document, KeyReceived) : date, QTime(0, 0));
    const std::optional<qint64> kopecks = parseKopecks(amount.value, AmountSyntax::BankText);
    if (!kopecks)
        fail(amount.line, Texts::badAmount().arg(amount.value));
    movement.amount = *kopecks;
    movement.debitAccount = BankAccount.toString();
    movement.inn = document.value(KeyPayerInn);
    movement.payer = document.value(KeyPayer);
    if (movement.payer.isEmpty())
        movement.payer = document.value(KeyPayer1);
    movement.text = document.value(KeyPurpose);
    return movement;
}

bool isIncoming(const Document &document, const QString &ownAccount)
{
    return document.value(KeyRecipientAccount) == ownAccount ||
           document.value(KeyRecipientSettlementAccount) == ownAccount;
}

} // namespace

BankExchangeReader::BankExchangeReader(const QString &path, const QString &ownAccount)
    : m_path(path)
    , m_ownAccount(ownAccount.trimmed())
{
}

void BankExchangeReader::read(int year, const Take &take)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(Texts::cannotOpen().arg(m_path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // Line ends are ASCII in both code pages: the file is decoded once, then split.
    QStringList lines =
        Internal::decode(bytes, codePageOf(splitLines(bytes))).split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    const Statement statement = Parser().parse(lines);

    QString own = m_ownAccount;
    if (own.isEmpty()) {
        if (statement.accounts.isEmpty())
            throw ReadError(Texts::noOwnAccount());
        own = statement.accounts.first();
    } else if (!statement.accounts.isEmpty() && !statement.accounts.contains(own)) {
        throw ReadError(Texts::otherAccount().arg(statement.accounts.first(), own));
    }

    QList<Movement> movements;
    for (const Document &document : statement.documents) {
        const Movement movement = movementOf(document);
        if (isIncoming(document, own) && movement.moment.date().year() == year)
            movements.append(movement);
    }
    for (const Movement &movement : std::as_const(movements)) {
        if (!take(movement))
            return;
    }
}

QString BankExchangeReader::sourceName() const
{
    return Texts::bankSource();
}

} // namespace Accounting
