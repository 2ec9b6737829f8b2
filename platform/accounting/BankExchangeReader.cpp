/*
 * Turns a bank statement file into movements in three stages. Decoder picks the text's encoding
 * from the header and the bytes. Parser splits the lines into header, account sections and
 * documents, throwing ReadError at the first fault. reading() then settles the association's
 * account and period and builds one Movement per document. The result is cached in m_reading, so
 * read, period and notes work on the same parse, and read applies its year check to copies.
 */
#include "platform/accounting/BankExchangeReader.h"

#include "platform/accounting/AccountingTexts.h"
#include "platform/accounting/CodePages.h"
#include "platform/accounting/Kopecks.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace Accounting {

namespace {

using Internal::AmountSyntax;
using Internal::CodePage;

// Markers and keys of the exchange text.
constexpr QStringView FirstLine = u"1CClientBankExchange";
// Keys and markers are compared after decoding, so they match whatever encoding the file was read
// in.
constexpr QStringView KeyEncoding = u"Кодировка";
constexpr QStringView EncodingDos = u"DOS";
constexpr QStringView EncodingWindows = u"Windows";
constexpr QStringView KeyAccount = u"РасчСчет";
constexpr QStringView KeyStart = u"ДатаНачала";
constexpr QStringView KeyEnd = u"ДатаКонца";
constexpr QStringView AccountSection = u"СекцияРасчСчет";
constexpr QStringView AccountSectionEnd = u"КонецРасчСчет";
constexpr QStringView DocumentSection = u"СекцияДокумент";
constexpr QStringView DocumentEnd = u"КонецДокумента";
constexpr QStringView FileEnd = u"КонецФайла";
constexpr QStringView KeyNumber = u"Номер";
constexpr QStringView KeyDate = u"Дата";
constexpr QStringView KeyReceived = u"ДатаПоступило";
constexpr QStringView KeyAmount = u"Сумма";
constexpr QStringView KeyRecipientAccount = u"ПолучательСчет";
constexpr QStringView KeyRecipientSettlementAccount = u"ПолучательРасчСчет";
constexpr QStringView KeyPayerAccount = u"ПлательщикСчет";
constexpr QStringView KeyPayerSettlementAccount = u"ПлательщикРасчСчет";
constexpr QStringView KeyPayerInn = u"ПлательщикИНН";
constexpr QStringView KeyPayer = u"Плательщик";
constexpr QStringView KeyPayer1 = u"Плательщик1";
constexpr QStringView KeyPurpose = u"НазначениеПлатежа";
// Every movement is debited to this account, incoming or not.
constexpr QStringView BankAccount = u"51";
constexpr int PurposeLines = 6; // НазначениеПлатежа1 … НазначениеПлатежа6

enum class Encoding { Windows1251, Dos866, Utf8 };

QString encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Windows1251: return QStringLiteral("Windows-1251");
    case Encoding::Dos866: return QStringLiteral("DOS-866");
    case Encoding::Utf8: break;
    }
    return QStringLiteral("UTF-8");
}

// Whether a text reads as Russian: the letters beyond ASCII are Cyrillic, with the few signs a
// payment's text has. A text decoded in the wrong code page is mostly other signs.
bool readable(QStringView text)
{
    qsizetype beyond = 0;
    qsizetype letters = 0;
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            continue;
        ++beyond;
        const char16_t u = c.unicode();
        if ((u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451 || u == 0x00AB
            || u == 0x00BB || u == 0x2116)
            ++letters;
    }
    // A text whose non-ASCII characters are 20, 18 of them in the accepted set, gives 180 >= 180
    // and reads; with 17 it gives 170 and does not. Pure ASCII always reads.
    return beyond == 0 || letters * 10 >= beyond * 9;
}

// A value of the file quoted in a message only when it reads as text.
QString shown(const QString &value)
{
    return readable(value) ? value : QStringLiteral("…");
}

// How a file was read against what its header says.
enum class Reread { No, AsUtf8, InOtherPage };

struct Decoded
{
    QString text;
    Encoding encoding = Encoding::Windows1251;
    Encoding declared = Encoding::Windows1251; // what the header says
    Reread reread = Reread::No;
};

// The stateless decoder judges the whole buffer at once; any invalid sequence sets hasError, so
// only a fully valid file is taken as UTF-8.
std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString decodeAs(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return QString::fromUtf8(bytes);
    return Internal::decode(bytes, encoding == Encoding::Dos866 ? CodePage::Dos866
                                                                : CodePage::Windows1251);
}

class Decoder
{
public:
    explicit Decoder(QByteArrayView bytes) : m_bytes(bytes) {}

    // The encoding the header's Кодировка line names; the key itself is written in that
    // encoding, so each line is tried in each. Windows when the file does not say.
    Encoding declared() const
    {
        const QString prefix = KeyEncoding.toString() + QLatin1Char('=');
        // Lines are counted from 1, as the Parser counts them, so the error names the same line;
        // the first line matching in any decoding decides and later ones are not looked at.
        int line = 0;
        QByteArrayView rest = m_bytes;
        while (!rest.isEmpty()) {
            ++line;
            const qsizetype end = rest.indexOf('\n');
            const QByteArrayView bytes = end < 0 ? rest : rest.first(end);
            rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
            for (const Encoding encoding : {Encoding::Windows1251, Encoding::Dos866,
                                            Encoding::Utf8}) {
                // trimmed removes the '\r' of CRLF line ends and the spaces around the key.
                const QString text = decodeAs(bytes, encoding).trimmed();
                if (text.startsWith(prefix))
                    return named(line, text.mid(prefix.size()).trimmed(), encoding);
            }
        }
        return Encoding::Windows1251;
    }

    Decoded decode() const
    {
        const Encoding said = declared();
        Decoded decoded;
        decoded.declared = said;
        // A declared UTF-8 starts from Windows-1251, the page used when the bytes turn out not to
        // be valid UTF-8.
        decoded.encoding = said == Encoding::Utf8 ? Encoding::Windows1251 : said;
        // Pure ASCII decodes alike in all three encodings, so nothing is guessed and no note
        // arises.
        if (!hasBeyondAscii()) {
            decoded.text = QString::fromLatin1(m_bytes);
            return decoded;
        }
        // programs that pass a statement on often store it as UTF-8 and keep its header
        if (std::optional<QString> utf8 = strictUtf8(m_bytes)) {
            decoded.text = std::move(*utf8);
            decoded.encoding = Encoding::Utf8;
            decoded.reread = said == Encoding::Utf8 ? Reread::No : Reread::AsUtf8;
            return decoded;
        }
        // Example: header says DOS, bytes are not valid UTF-8, so DOS-866 is used; if that does
        // not read, Windows-1251 is tried and taken only when it reads, with a note. If neither
        // reads, the declared page stands without a note.
        decoded.text = decodeAs(m_bytes, decoded.encoding);
        // A header claiming UTF-8 over bytes that are not UTF-8 always gets a note.
        decoded.reread = said == Encoding::Utf8 ? Reread::InOtherPage : Reread::No;
        if (!readable(decoded.text)) {
            const Encoding other = decoded.encoding == Encoding::Dos866 ? Encoding::Windows1251
                                                                        : Encoding::Dos866;
            QString otherText = decodeAs(m_bytes, other);
            if (readable(otherText)) {
                decoded.text = std::move(otherText);
                decoded.encoding = other;
                decoded.reread = Reread::InOtherPage;
            }
        }
        return decoded;
    }

private:
    // `written` only names, in the error, the encoding the key line was read in.
    static Encoding named(int line, const QString &name, Encoding written)
    {
        if (name.compare(EncodingWindows, Qt::CaseInsensitive) == 0)
            return Encoding::Windows1251;
        if (name.compare(EncodingDos, Qt::CaseInsensitive) == 0)
            return Encoding::Dos866;
        if (name.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0)
            return Encoding::Utf8;
        throw ReadError(Texts::atLine().arg(line).arg(
            encodingName(written),
            readable(name) ? Texts::unknownEncoding().arg(name) : Texts::unreadableEncoding()));
    }

    bool hasBeyondAscii() const
    {
        // The cast is needed because char may be signed, and a signed byte is never >= 0x80.
        return std::any_of(m_bytes.begin(), m_bytes.end(),
                           [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
    }

    QByteArrayView m_bytes;
};

struct Field
{
    // The line a value came from, so later checks on dates and amounts can name it.
    int line = 0;
    QString value;
};

// A run of key=value lines (a document, an account section, the header), by key.
struct Fields
{
    int line = 0;
    // A repeated key keeps its last value and line, since insert replaces.
    QHash<QString, Field> fields;

    QString value(QStringView key) const { return fields.value(key.toString()).value; }
    bool has(QStringView key) const { return fields.contains(key.toString()); }
    Field field(QStringView key) const { return fields.value(key.toString()); }
};

// What the file says, checked whole.
struct Statement
{
    Fields header;
    // Collected apart because the header's field map keeps only the last РасчСчет.
    QStringList headerAccounts; // РасчСчет of the header: it may be given more than once
    QList<Fields> sections;     // СекцияРасчСчет … КонецРасчСчет
    QList<Fields> documents;
};

// Reads the sections line by line; the first fault ends the reading with its line number.
class Parser
{
public:
    // The encoding name only goes into error messages.
    explicit Parser(const QString &encoding) : m_encoding(encoding) {}

    Statement parse(const QStringList &lines)
    {
        // The marker must be the first line; trimming allows spaces and a '\r' around it.
        if (lines.isEmpty() || lines.first().trimmed() != FirstLine)
            fail(1, Texts::notBankExchange());
        // Index i is line i + 1; reading stops at КонецФайла, and whatever follows it is ignored.
        for (qsizetype i = 1; i < lines.size() && m_place != Place::Ended; ++i)
            take(int(i + 1), lines[i].trimmed());
        checkClosed();
        // A file ending without КонецФайла fails on its last line's number, after checkClosed has
        // reported any section still open.
        if (m_place != Place::Ended)
            fail(int(lines.size()), Texts::noEndOfFile());
        return m_statement;
    }

    [[noreturn]] void fail(int line, const QString &what) const
    {
        throw ReadError(Texts::atLine().arg(line).arg(m_encoding, what));
    }

private:
    enum class Place { Header, Account, Document, Ended };

    void take(int line, const QString &text)
    {
        if (text.isEmpty())
            return;
        // Only the first '=' splits, so a value may itself contain '='.
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        const QString key = (equals < 0 ? text : text.left(equals)).trimmed();
        if (key == AccountSection || key == DocumentSection || key == FileEnd)
            checkClosed();
        if (key == AccountSection) {
            m_place = Place::Account;
            m_current = Fields{line, {}};
        } else if (key == DocumentSection) {
            m_place = Place::Document;
            m_current = Fields{line, {}};
        } else if (key == FileEnd) {
            m_place = Place::Ended;
        } else if (key == AccountSectionEnd || key == DocumentEnd) {
            close(line, key);
        } else if (equals < 0) {
            fail(line, readable(text) ? Texts::noEquals().arg(text) : Texts::noEqualsUnreadable());
        } else {
            field(line, key, text.mid(equals + 1).trimmed());
        }
    }

    void field(int line, const QString &key, const QString &value)
    {
        // After a section closes the place is Header again, so key lines between or after sections
        // go into the header.
        if (m_place == Place::Header) {
            // Empty РасчСчет values are not collected as accounts.
            if (key == KeyAccount && !value.isEmpty())
                m_statement.headerAccounts.append(value);
            m_statement.header.fields.insert(key, Field{line, value});
        } else {
            m_current.fields.insert(key, Field{line, value});
        }
    }

    void close(int line, const QString &key)
    {
        const bool document = key == DocumentEnd;
        // The closing key must match the open section; КонецДокумента inside an account section or
        // in the header fails.
        if (m_place != (document ? Place::Document : Place::Account))
            fail(line, Texts::unexpectedLine().arg(key));
        (document ? m_statement.documents : m_statement.sections).append(m_current);
        m_place = Place::Header;
    }

    void checkClosed() const
    {
        if (m_place == Place::Document)
            fail(m_current.line, Texts::documentNotEnded());
        if (m_place == Place::Account)
            fail(m_current.line, Texts::accountSectionNotEnded());
    }

    QString m_encoding;
    Place m_place = Place::Header;
    Fields m_current;
    Statement m_statement;
};

QDate dateOf(const Parser &parser, const Fields &fields, QStringView key)
{
    // Callers make sure the key is present first, so the line named is the value's own. An empty
    // value gives an invalid date and fails.
    const Field field = fields.field(key);
    const QDate date = QDate::fromString(field.value, QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        parser.fail(field.line, Texts::badDate().arg(shown(field.value)));
    return date;
}

// The purpose in one line, or split over the numbered lines as many bank clients write it.
QString purposeOf(const Fields &document)
{
    const QString whole = document.value(KeyPurpose);
    if (!whole.isEmpty())
        return whole;
    QStringList parts;
    for (int part = 1; part <= PurposeLines; ++part) {
        const QString text = document.value(KeyPurpose.toString() + QString::number(part));
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(QLatin1Char(' '));
}

// The plain name: Плательщик1, else Плательщик without the "ИНН 7801444444" some banks put
// before the name.
QString payerOf(const Fields &document)
{
    const QString plain = document.value(KeyPayer1);
    if (!plain.isEmpty())
        return plain;
    // Built once; strips only at the start a "ИНН" with its digits and an optional "КПП" with its
    // digits, so "ИНН 7801444444 Name" leaves "Name".
    static const QRegularExpression innFirst(
        QStringLiteral("^ИНН\\s*\\d*\\s*(КПП\\s*\\d*\\s*)?"),
        QRegularExpression::CaseInsensitiveOption);
    return document.value(KeyPayer).remove(innFirst).trimmed();
}

QString accountOf(const Fields &document, QStringView key, QStringView settlementKey)
{
    const QString account = document.value(key);
    // Each side has two keys; the plain one is preferred and the settlement one used when it is
    // empty.
    return account.isEmpty() ? document.value(settlementKey) : account;
}

// The movement of a document, its dates and amount checked.
Movement movementOf(const Parser &parser, const Fields &document)
{
    // has() only tests presence; an empty value passes here and fails in dateOf or parseKopecks,
    // naming the value's line.
    if (!document.has(KeyDate))
        parser.fail(document.line, Texts::noDate());
    if (!document.has(KeyAmount))
        parser.fail(document.line, Texts::noAmount());
    const Field amount = document.field(KeyAmount);
    Movement movement;
    const QDate date = dateOf(parser, document, KeyDate);
    // The moment is the receipt date when given, else the document date, at midnight.
    const bool received = !document.value(KeyReceived).isEmpty();
    movement.moment =
        QDateTime(received ? dateOf(parser, document, KeyReceived) : date, QTime(0, 0));
    const std::optional<qint64> kopecks =
        Internal::parseKopecks(amount.value, AmountSyntax::BankText);
    if (!kopecks)
        parser.fail(amount.line, Texts::badAmount().arg(shown(amount.value)));
    movement.amount = *kopecks;
    movement.debitAccount = BankAccount.toString();
    movement.inn = document.value(KeyPayerInn);
    movement.payer = payerOf(document);
    movement.text = purposeOf(document);
    // Built from number, document date, amount and payer account, joined by '/', e.g.
    // "12/05.03.2024/<amount>/<payer account>"; the receipt date is not part of it.
    movement.identity = QStringList{document.value(KeyNumber),
                                    date.toString(QStringLiteral("dd.MM.yyyy")),
                                    QString::number(movement.amount),
                                    accountOf(document, KeyPayerAccount,
                                              KeyPayerSettlementAccount)}
                            .join(QLatin1Char('/'));
    return movement;
}

bool names(const Fields &document, QStringView key, QStringView settlementKey,
           const QString &account)
{
    return document.value(key) == account || document.value(settlementKey) == account;
}

// The association's account: the one set, which the statement must hold where it names any;
// else the one account the statement names.
QString ownAccountOf(const Statement &statement, const QString &set)
{
    // Header and section accounts are pooled; removing duplicates makes an account named in both
    // count once.
    QStringList accounts = statement.headerAccounts;
    for (const Fields &section : statement.sections) {
        const QString account = section.value(KeyAccount);
        if (!account.isEmpty())
            accounts.append(account);
    }
    accounts.removeDuplicates();
    if (!set.isEmpty()) {
        // A set account is accepted when the statement names it or names no account at all;
        // otherwise the first named one is reported.
        if (!accounts.isEmpty() && !accounts.contains(set))
            throw ReadError(Texts::otherAccount().arg(accounts.first(), set));
        return set;
    }
    if (accounts.isEmpty())
        throw ReadError(Texts::noOwnAccount());
    // Example: header names account A, a section names B, nothing set: the error lists "A, B".
    if (accounts.size() > 1)
        throw ReadError(Texts::severalAccounts().arg(accounts.join(QStringLiteral(", "))));
    return accounts.first();
}

// Where the statement says its period: the header, else the account's own section; null when
// it says none.
const Fields *periodFieldsOf(const Statement &statement, const QString &own)
{
    // Both dates are needed; one without the other counts as no period.
    const auto says = [](const Fields &fields) {
        return !fields.value(KeyStart).isEmpty() && !fields.value(KeyEnd).isEmpty();
    };
    if (says(statement.header))
        return &statement.header;
    for (const Fields &section : statement.sections) {
        // Only the own account's section counts; the pointer is valid as long as the statement it
        // points into.
        if (section.value(KeyAccount) == own && says(section))
            return &section;
    }
    return nullptr;
}

} // namespace

struct BankExchangeReader::Reading
{
    QList<Movement> movements; // every document; the incoming ones without a skip reason
    QDate first;               // the period the statement covers; invalid when it says none
    QDate last;
    QStringList notes;
};

BankExchangeReader::BankExchangeReader(const QString &path, const QString &ownAccount)
    : m_path(path)
    , m_ownAccount(ownAccount.trimmed())
{
}

BankExchangeReader::~BankExchangeReader() = default;

const BankExchangeReader::Reading &BankExchangeReader::reading()
{
    // Cached only on success; a ReadError leaves m_reading empty, so the next call reads the file
    // again.
    if (m_reading)
        return *m_reading;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(Texts::cannotOpen().arg(m_path, file.errorString()));
    QByteArray bytes = file.readAll();
    // A leading byte-order mark would otherwise stay in the first line's text, which is compared
    // to the marker.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const Decoded decoded = Decoder(bytes).decode();
    // line ends are ASCII in every encoding read here: the text is decoded once, then split
    QStringList lines = decoded.text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last element; dropping it keeps lines.size() the number of
    // the last real line, which noEndOfFile names.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    Parser parser(encodingName(decoded.encoding));
    const Statement statement = parser.parse(lines);

    auto made = std::make_unique<Reading>();
    const QString fileName = QFileInfo(m_path).fileName();
    const QString said = encodingName(decoded.declared);
    if (decoded.reread == Reread::AsUtf8)
        made->notes.append(Texts::readAsUtf8().arg(fileName, said));
    else if (decoded.reread == Reread::InOtherPage)
        made->notes.append(
            Texts::readAsOtherPage().arg(fileName, encodingName(decoded.encoding), said));

    // Account and period are settled after the whole file is parsed, and any throw here also
    // leaves nothing cached or handed over.
    const QString own = ownAccountOf(statement, m_ownAccount);
    const Fields *periodFields = periodFieldsOf(statement, own);
    // Without a stated period, first and last start invalid and come only from incoming documents.
    if (periodFields) {
        made->first = dateOf(parser, *periodFields, KeyStart);
        made->last = dateOf(parser, *periodFields, KeyEnd);
    }
    for (const Fields &document : statement.documents) {
        Movement movement = movementOf(parser, document);
        // An incoming document widens the period: stated 01.03–31.03 and a receipt on 02.04 make
        // last 02.04. Outgoing and other-account documents leave it alone.
        if (names(document, KeyRecipientAccount, KeyRecipientSettlementAccount, own)) {
            const QDate day = movement.moment.date();
            if (!made->first.isValid() || day < made->first)
                made->first = day;
            if (!made->last.isValid() || day > made->last)
                made->last = day;
        } else if (names(document, KeyPayerAccount, KeyPayerSettlementAccount, own)) {
            movement.skipReason = Texts::outgoingDocument();
        } else {
            movement.skipReason = Texts::otherAccountDocument();
        }
        // Every document is kept, the skipped ones with their reason, so the caller sees the full
        // list.
        made->movements.append(movement);
    }
    m_reading = std::move(made);
    return *m_reading;
}

void BankExchangeReader::read(int year, const Take &take)
{
    // Each movement is copied, so the year's skip reason goes into the copy only, and the cache
    // serves another year unchanged.
    for (Movement movement : reading().movements) {
        const QDate day = movement.moment.date();
        // An existing reason is kept; only movements without one are checked against the year.
        if (movement.skipReason.isEmpty() && day.year() != year)
            movement.skipReason =
                Texts::outsideYear().arg(day.toString(QStringLiteral("dd.MM.yyyy"))).arg(year);
        // take returning false stops the handover; the remaining movements are not passed.
        if (!take(movement))
            return;
    }
}

Period BankExchangeReader::period(int year)
{
    const Reading &read = reading();
    if (!read.first.isValid() || !read.last.isValid())
        return {};
    // Example: period 01.12.2023–31.01.2024 gives 01.01–31.01 for 2024; for 2022 the start lies
    // after 31.12.2022, so an empty Period results.
    const Period period{qMax(read.first, QDate(year, 1, 1)), qMin(read.last, QDate(year, 12, 31))};
    return period.first <= period.last ? period : Period{};
}

QStringList BankExchangeReader::notes() const
{
    // Empty until read or period has made a successful reading.
    return m_reading ? m_reading->notes : QStringList();
}

QString BankExchangeReader::sourceName() const
{
    return Texts::bankSource();
}

} // namespace Accounting
