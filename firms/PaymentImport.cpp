/*
 * Loads one year's payments from an accounting or bank-statement reader into the pay table, and
 * lets a user assign the payments it could not match. PaymentImport::run opens one transaction,
 * asks the reader for its period, then drives a private ImportRun through replace, prepare, take
 * for each movement, and finish. It commits only if every step succeeds and the user did not
 * cancel. take matches a movement to a firm by a bill mark in its text or else by the payer's
 * taxpayer number; it then inserts, updates or leaves a pay row, or keeps the movement in
 * pay_unmatched with a reason. assignUnmatchedPayment moves such a row into pay without a source,
 * and readAssigned makes later imports skip its movement.
 */
#include "PaymentImport.h"

#include "FirmTexts.h"

#include "platform/accounting/PaymentReader.h"
#include "platform/db/Decimal.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/UserError.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace Firms {

namespace {

// The kind written for dues; any payment whose text carries a bill mark gets it too.
const QString dues = QStringLiteral("членские");

// Only these account pairs count as payments from the accounting source; take drops other
// movements before counting them.
bool taken8(const Accounting::Movement &movement)
{
    return (movement.debitAccount == QLatin1String("51")
            || movement.debitAccount == QLatin1String("55.04"))
        && movement.creditAccount == QLatin1String("76.09");
}

bool targeted(const QString &text)
{
    // Matched on the lowercased stem, so any form of the word in any case counts.
    return text.toLower().contains(QStringLiteral("целев"));
}

QString quoted(const QString &text)
{
    // Doubling each single quote keeps the text inside the SQL literal of the logged statement.
    return QString(text).replace(QLatin1Char('\''), QStringLiteral("''"));
}

// The statement a row stands for, as the log shows it; it is never run.
QString statementText(PaymentSource source, const QString &inn, const QString &date,
                      const QString &text, const QString &amount, const QString &kind)
{
    if (source == PaymentSource::Accounting8)
        return QStringLiteral("insert into pay (firm_id, paydate, descr, cost, kind) values "
                              "((select id from firm where inn='%1'), '%2', '%3', %4, '%5')")
            .arg(quoted(inn), date, quoted(text), amount, kind);
    return QStringLiteral("insert into pay(firm_id, paydate, descr, cost, kind,bf )   values "
                          "((select id from firm where inn=%1), '%2', '%3', %4, '%5','С');")
        .arg(inn, date, quoted(text), amount, kind);
}

// "5 мар 2024": the same in every environment, whatever its locale.
QString logDate(const QDate &date)
{
    static const char16_t *const months[] = {u"янв", u"фев", u"мар", u"апр", u"мая", u"июн",
                                             u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"};
    return Texts::logDate()
        .arg(date.day())
        .arg(QString::fromUtf16(months[date.month() - 1]))
        .arg(date.year());
}

// "12 345,67": groups of thousands and a comma, as the registers show money.
QString logAmount(const Db::Decimal &amount)
{
    // Example: -12345.67 has its sign set aside, the whole part 12345 gets a no-break space at 2
    // to make 12 345, and the result is -12 345,67.
    QString text = amount.toString();
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Inserting from the right keeps the earlier positions valid: 1234567 gets spaces at 4 and
    // then at 1, giving 1 234 567; three digits or fewer get none.
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QChar(0x00A0));
    return (negative ? QStringLiteral("-") : QString()) + whole
           + (fraction.isEmpty() ? QString() : QLatin1Char(',') + fraction);
}

const QRegularExpression &billPattern()
{
    // The mark must not follow a letter. It may have spaces and a dash of any of four widths, then
    // 1–9 digits, a slash, and four digits with no digit after them. The match is
    // case-insensitive, so lowercase marks match too.
    static const QRegularExpression pattern(
        QStringLiteral("(?<!\\p{L})ЧВ\\s*[-‐–—]?\\s*(\\d{1,9})\\s*/\\s*(\\d{4})(?!\\d)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// One run of an import: its statements, the firms it matches payers against, its counts.
class ImportRun
{
public:
    // The three statements share the run's transaction. They get their SQL in prepare, and the
    // update gets its SQL only when replace found earlier rows.
    ImportRun(Db::Database &database, Db::Transaction &transaction, PaymentSource source,
              int year, ImportResult &result)
        : m_database(database), m_transaction(transaction), m_source(source), m_year(year),
          m_code(sourceCode(source)), m_result(result), m_store(database, transaction),
          m_keep(database, transaction), m_change(database, transaction)
    {
    }

    // The source's earlier rows of the period are replaced: those kept for review go now;
    // the payments are matched by their movements as the new rows come, so a payment read
    // again unchanged is left as it is (and the change log records only what changed), and
    // what no new row stands for goes at the end.
    void replace(const Accounting::Period &period)
    {
        if (!period.first.isValid() || !period.last.isValid())
            return; // the source covers no day of the year: nothing of earlier imports goes
        Db::Query query(m_database, m_transaction);
        // Review rows of the period are deleted outright. Rows assigned from them already sit in
        // pay without a source, and nothing here touches them.
        query.setSql(QStringLiteral("delete from pay_unmatched where source = ? and y = ? and "
                                    "paydate between ? and ?"));
        query.setParameters({m_code, m_year, period.first, period.last});
        query.execute();
        query.setSql(QStringLiteral("select id, import_key, firm_id, paydate, cost, kind, descr "
                                    "from pay where source = ? and y = ? and paydate between ? "
                                    "and ?"));
        query.setParameters({m_code, m_year, period.first, period.last});
        query.execute();
        while (query.next()) {
            const int id = query.value(0).toInt();
            // A row without a key cannot be matched to a movement, so it is deleted at the end.
            if (query.isNull(1)) {
                m_stale.append(id);
                continue;
            }
            Earlier row{id, query.value(2).toInt(), query.value(3).toDate(),
                        query.value(4).value<Db::Decimal>(), query.value(5).toString(),
                        query.value(6).toString()};
            if (m_earlier.contains(query.value(1).toString()))
                m_stale.append(id); // two rows for one movement: one goes
            else
                m_earlier.insert(query.value(1).toString(), row);
        }
    }

    // The earlier payments no new row stood for go.
    void finish()
    {
        // Whatever is left in m_earlier had no movement in this reading.
        for (const Earlier &row : std::as_const(m_earlier))
            m_stale.append(row.id);
        if (m_stale.isEmpty())
            return;
        Db::Query remove(m_database, m_transaction);
        remove.setSql(QStringLiteral("delete from pay where id = ?"));
        remove.prepare();
        for (const int id : std::as_const(m_stale)) {
            remove.setParameters({id});
            remove.execute();
        }
    }

    // Must follow replace: the update is prepared only when replace left earlier rows, and take
    // uses it only for those.
    void prepare()
    {
        // Both lookups are read once, before the first movement.
        readFirmsByInn();
        readAssigned();
        m_store.setSql(QStringLiteral(
            "insert into pay (firm_id, paydate, descr, cost, kind, bf, y, source, import_key) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_store.prepare();
        m_keep.setSql(QStringLiteral(
            "insert into pay_unmatched (source, y, paydate, kind, cost, inn, payer, descr, bf, "
            "reason, import_key) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_keep.prepare();
        if (!m_earlier.isEmpty()) {
            m_change.setSql(QStringLiteral("update pay set firm_id = ?, paydate = ?, descr = ?, "
                                           "cost = ?, kind = ? where id = ?"));
            m_change.prepare();
        }
    }

    void take(const Accounting::Movement &movement)
    {
        const bool accounting = m_source == PaymentSource::Accounting8;
        // Movements of other accounts are dropped without being counted as taken.
        if (accounting && !taken8(movement))
            return;
        // A movement the reader already refused counts as taken and is skipped, even if it falls
        // in another year.
        if (!movement.skipReason.isEmpty()) {
            ++m_result.taken;
            return skip(movement, movement.skipReason);
        }
        if (movement.moment.date().year() != m_year)
            return; // not the year asked for, whatever the source says
        ++m_result.taken;
        // The key is made before the targeted and assigned checks, so skipped movements still
        // advance the repeat count, and keys come out the same in the next reading.
        const QString key = keyOf(movement);
        if (targeted(movement.text))
            return skip(movement, Texts::targetedPayment());
        if (m_assigned.contains(key))
            return skip(movement, Texts::alreadyAssigned());

        const std::optional<int> billNumber = billFirmNumber(movement.text);
        // A bill mark makes the payment dues whatever else the text says. Otherwise each source
        // has its own kind rules, and an empty kind sends the payment to review.
        QString kind = billNumber ? dues
                                  : accounting ? accountingKind(movement.text)
                                               : bankKind(movement.text);
        // Accounting texts are stored lowercased; bank texts are stored as they came.
        const QString text = accounting ? movement.text.toLower() : movement.text;
        const QString inn = cutInn(movement.inn);
        const QDate date = movement.moment.date();
        const Db::Decimal amount(movement.amount, 2);
        m_result.statements.append(statementText(m_source, inn,
                                                 date.toString(QStringLiteral("dd.MM.yyyy")),
                                                 text, amount.toString(), kind));

        // The first reason set wins: the reader's own problem, then a bill number shared by
        // several firms, then a taxpayer number held by no firm or by several, then no kind.
        QString reason = movement.readProblem;
        int firm = 0;
        // A bill number that no firm has leaves firm at 0 with no reason, so the taxpayer number
        // is tried next.
        if (reason.isEmpty() && billNumber)
            firm = firmOfBill(*billNumber, movement.text, reason);
        if (reason.isEmpty() && firm == 0)
            firm = firmOfInn(inn, reason);
        if (reason.isEmpty() && kind.isEmpty())
            reason = Texts::noKind();
        // a line a payment as staff read it: date, firm (or the payer's number), amount, kind
        m_result.log.append(Texts::importLine().arg(
            logDate(date), firm != 0 ? m_firmNames.value(firm) : Texts::payerWithInn().arg(inn.left(40)),
            logAmount(amount), kind));
        // keep appends the reason to the log line just written, so that line must be written
        // first.
        if (!reason.isEmpty())
            return keep(movement, text, kind, key, reason);
        // Counted as stored whether the row is inserted, updated or left as it was.
        ++m_result.stored;
        const auto earlier = m_earlier.constFind(key);
        if (earlier == m_earlier.cend()) {
            m_store.setParameters({firm, date, text, QVariant::fromValue(amount), kind, bf(),
                                   m_year, m_code, key});
            m_store.execute();
            return;
        }
        const Earlier row = *earlier;
        // Erased so that finish does not delete it. A repeat of the same movement gets a numbered
        // key from keyOf, so it cannot find this row again.
        m_earlier.erase(earlier);
        if (row.firm == firm && row.date == date && row.amount == amount && row.kind == kind
            && row.text == text)
            return;
        // Only the payment's values change; its id, key, year and source stay.
        m_change.setParameters({firm, date, text, QVariant::fromValue(amount), kind, row.id});
        m_change.execute();
    }

private:
    // A payment an earlier import of the source stored.
    struct Earlier
    {
        int id = 0;
        int firm = 0;
        QDate date;
        Db::Decimal amount;
        QString kind;
        QString text;
    };

    // The bank source marks its rows in bf; the accounting source leaves bf empty.
    QVariant bf() const
    {
        return m_source == PaymentSource::BankStatement ? QVariant(QStringLiteral("С"))
                                                        : QVariant();
    }

    // The source's code and the movement's identity; equal movements of one reading are told
    // apart by their order, which the next reading of the same source repeats.
    QString keyOf(const Accounting::Movement &movement)
    {
        // Example: the first movement with identity X is keyed as the code plus " X", and a second
        // equal one as the code plus " X#2". Every key is cut to 250 characters.
        const QString key = m_code + QLatin1Char(' ') + movement.identity;
        const int seen = ++m_seen[key];
        return (seen == 1 ? key : key + QLatin1Char('#') + QString::number(seen)).left(250);
    }

    void skip(const Accounting::Movement &movement, const QString &reason)
    {
        // A skipped movement gets a log line of its own, not the import line that take writes.
        ++m_result.skipped;
        m_result.log.append(Texts::skippedDocument().arg(
            movement.identity, movement.moment.date().toString(QStringLiteral("dd.MM.yyyy")),
            Db::Decimal(movement.amount, 2).toString(),
            movement.payer.isEmpty() ? movement.inn : movement.payer, reason));
    }

    // texts cut to their columns: a payer's odd number never stops the import
    void keep(const Accounting::Movement &movement, const QString &text, const QString &kind,
              const QString &key, const QString &reason)
    {
        // An empty kind is stored as null. The taxpayer number is trimmed but not cut at a slash,
        // unlike the one used for matching.
        m_keep.setParameters({m_code, m_year, movement.moment.date(),
                              kind.isEmpty() ? QVariant() : QVariant(kind),
                              QVariant::fromValue(Db::Decimal(movement.amount, 2)),
                              movement.inn.trimmed().left(40), movement.payer.left(250), text, bf(),
                              reason.left(100), key});
        m_keep.execute();
        ++m_result.unmatched;
        m_result.log.last() += Texts::importLineReason().arg(reason);
    }

    int firmOfInn(const QString &inn, QString &reason) const
    {
        bool number = false;
        // Taxpayer numbers are compared as numbers, so an empty or non-numeric one finds no firm
        // and gets the no-firm reason.
        const qint64 innNumber = inn.toLongLong(&number);
        const QList<int> owners = number ? m_firmsByInn.value(innNumber) : QList<int>();
        if (owners.size() == 1)
            return owners.constFirst();
        // Example: a number held by two firms gives the several-firms reason; a number held by
        // none gives the no-firm reason.
        reason = (owners.isEmpty() ? Texts::noFirmWithInn() : Texts::severalFirmsWithInn())
                     .arg(inn.left(40));
        return 0;
    }

    // The firm whose bill the text names; 0 when no firm has its number, so the payer's
    // taxpayer number decides.
    int firmOfBill(int number, const QString &text, QString &reason)
    {
        // Read only when a text first carries a valid mark, then kept for the rest of the run.
        if (!m_firmsByBill)
            readFirmsByBill();
        const QList<int> firms = m_firmsByBill->value(number);
        if (firms.size() > 1)
            reason = Texts::severalFirmsWithBill()
                         .arg(billPattern().match(text).captured(0))
                         .arg(number);
        return firms.size() == 1 ? firms.constFirst() : 0;
    }

    void readFirmsByInn()
    {
        Db::Query query(m_database, m_transaction);
        query.setSql(QStringLiteral(
            "select inn, id, coalesce(nullif(trim(shortname), ''), name) from firm"));
        query.execute();
        while (query.next()) {
            m_firmsByInn[query.value(0).toLongLong()].append(query.value(1).toInt());
            m_firmNames.insert(query.value(1).toInt(), query.value(2).toString());
        }
    }

    // A bill prints the firm's register number, from the newest decision that gives one, else
    // the firm's key.
    void readFirmsByBill()
    {
        QHash<int, QList<int>> byNumber;
        QHash<int, int> byKey;
        Db::Query query(m_database, m_transaction);
        // For each firm, the rn of its p_i row with the latest date_, with ties going to the
        // higher id and then the higher kind; null when no row has an rn.
        query.setSql(QStringLiteral(
            "select f.id, (select first 1 p.rn from p_i p where p.firm_id = f.id and p.rn is "
            "not null order by p.date_ desc, p.id desc, p.kind desc) from firm f"));
        query.execute();
        while (query.next()) {
            const int firm = query.value(0).toInt();
            if (query.value(1).isNull())
                byKey.insert(firm, firm);
            else
                byNumber[query.value(1).toInt()].append(firm);
        }
        // A firm's key serves as its bill number only when no firm has that register number.
        // Example: firm 42 without a register number loses bill 42 to a firm whose register number
        // is 42.
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
            if (!byNumber.contains(it.key()))
                byNumber[it.key()].append(it.value());
        }
        m_firmsByBill = std::move(byNumber);
    }

    // Payments assigned to a firm from the review list stand for their movements.
    void readAssigned()
    {
        Db::Query query(m_database, m_transaction);
        // Rows without a source are the ones assignUnmatchedPayment wrote. Their keys start with
        // this source's code and a space, as keyOf builds them.
        query.setSql(QStringLiteral("select import_key from pay where source is null and y = ? "
                                    "and import_key starting with ?"));
        query.setParameters({m_year, m_code + QLatin1Char(' ')});
        query.execute();
        while (query.next())
            m_assigned.insert(query.value(0).toString());
    }

    Db::Database &m_database;
    Db::Transaction &m_transaction;
    PaymentSource m_source;
    int m_year;
    QString m_code;
    ImportResult &m_result;
    Db::Query m_store;
    Db::Query m_keep;
    Db::Query m_change;
    QHash<QString, Earlier> m_earlier; // by movement
    QList<int> m_stale;                // earlier payments no movement of this reading keeps
    // Firms by numeric taxpayer number; one number may have several firms.
    QHash<qint64, QList<int>> m_firmsByInn;
    QHash<int, QString> m_firmNames; // as the log names them
    std::optional<QHash<int, QList<int>>> m_firmsByBill; // read when a text first names a bill
    // Keys of movements already assigned by hand; take skips them.
    QSet<QString> m_assigned;
    // How many times each base key has appeared in this reading.
    QHash<QString, int> m_seen;
};

} // namespace

// The code is stored in the source column of both tables and starts every import key, so a changed
// code would leave earlier imports unmatched.
QString sourceCode(PaymentSource source)
{
    return source == PaymentSource::Accounting8 ? QStringLiteral("1С 8") : QStringLiteral("банк");
}

QString accountingKind(const QString &text)
{
    // Later checks overwrite earlier ones, so the order sets priority: ВВ over ОДО over вст over
    // dues. For example, «вв и одо» gives ВВ.
    const QString lower = text.toLower();
    if (lower.contains(QStringLiteral("целев")))
        return QString();
    QString kind = dues;
    if (lower.contains(QStringLiteral("вст")))
        kind = QStringLiteral("вст");
    if (lower.contains(QStringLiteral("одо")) || lower.contains(QStringLiteral("комп")))
        kind = QStringLiteral("ОДО");
    if (lower.contains(QStringLiteral("вв")))
        kind = QStringLiteral("ВВ");
    return kind;
}

QString bankKind(const QString &text)
{
    // Defaults to no kind, which sends the payment to review. ОДО outranks ВВ and КФ, which
    // outrank dues.
    if (text.toLower().contains(QStringLiteral("целев")))
        return QString();
    QString kind;
    if (text.toLower().contains(QStringLiteral("член")))
        kind = dues;
    // the fund's marks are looked for in capitals, as the bookkeepers write them
    if (text.contains(QStringLiteral("КФ")) || text.contains(QStringLiteral("ВВ")))
        kind = QStringLiteral("ВВ");
    if (text.contains(QStringLiteral("ОДО")))
        kind = QStringLiteral("ОДО");
    return kind;
}

QString cutInn(const QString &inn)
{
    // Only the part before a slash is kept: " 123/45 " gives "123".
    const QString trimmed = inn.trimmed();
    const qsizetype slash = trimmed.indexOf(QLatin1Char('/'));
    return slash < 0 ? trimmed : trimmed.left(slash).trimmed();
}

std::optional<int> billFirmNumber(const QString &text)
{
    if (!text.contains(QStringLiteral("ЧВ"), Qt::CaseInsensitive))
        return std::nullopt; // most texts: no pattern to run
    const QRegularExpressionMatch match = billPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The first two of the four digits must form a month. ЧВ-123/0324 gives firm number 123; ЧВ
    // 5/2024 gives none, because 20 is not a month.
    const int month = match.capturedView(2).left(2).toInt();
    bool number = false;
    // The number has at most nine digits, so it always fits an int.
    const int firm = match.capturedView(1).toInt(&number);
    if (!number || month < 1 || month > 12)
        return std::nullopt;
    return firm;
}

QString ImportResult::summary() const
{
    return Texts::importSummary().arg(taken).arg(stored).arg(unmatched).arg(skipped);
}

PaymentImport::PaymentImport(Db::Database &database, PaymentSource source, int year)
    : m_database(database), m_source(source), m_year(year)
{
}

ImportResult PaymentImport::run(Accounting::PaymentReader &reader, const Progress &progress)
{
    ImportResult result;
    // the source is read whole for its period before anything is changed
    const Accounting::Period period = reader.period(m_year);
    // Everything after this runs in one transaction, so the earlier rows are deleted and the new
    // ones written together or not at all.
    Db::Transaction transaction(m_database);
    try {
        ImportRun import(m_database, transaction, m_source, m_year, result);
        import.replace(period);
        import.prepare();
        int read = 0;
        bool cancelled = false;
        // The callback returns false once progress declines, and the run is then undone by the
        // silent error below.
        reader.read(m_year, [&](const Accounting::Movement &movement) {
            ++read;
            if (progress && !progress(read)) {
                cancelled = true;
                return false;
            }
            import.take(movement);
            return true;
        });
        if (cancelled)
            throw Ui::UserError::silent();
        import.finish();
        transaction.commit();
    } catch (...) {
        // Checked because the exception may come after the transaction has already ended.
        if (transaction.isActive())
            transaction.rollback();
        throw;
    }
    // The reader's notes head the log; when the run fails, no result is returned at all.
    result.log = reader.notes() + result.log;
    return result;
}

void assignUnmatchedPayment(Db::Database &database, int unmatchedId, int firm,
                            const QString &kind)
{
    // The insert and the delete commit together, so the payment moves from one table to the other
    // in one step.
    Db::Transaction transaction(database);
    try {
        Db::Query query(database, transaction);
        // The copy has no source but keeps its import_key, which lets later imports of the source
        // skip the movement instead of storing it again.
        query.setSql(QStringLiteral(
            "insert into pay (firm_id, paydate, descr, cost, kind, bf, y, import_key) select ?, "
            "paydate, descr, cost, ?, bf, y, import_key from pay_unmatched where id = ?"));
        // An id with no review row copies nothing and deletes nothing.
        query.setParameters({firm, kind, unmatchedId});
        query.execute();
        query.setSql(QStringLiteral("delete from pay_unmatched where id = ?"));
        query.setParameters({unmatchedId});
        query.execute();
        transaction.commit();
    } catch (...) {
        if (transaction.isActive())
            transaction.rollback();
        throw;
    }
}

} // namespace Firms
