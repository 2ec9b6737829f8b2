#include "PaymentImport.h"

#include "FirmTexts.h"

#include "platform/accounting/PaymentReader.h"
#include "platform/db/Decimal.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/UserError.h"

#include <QHash>

namespace Firms {

namespace {

const QString dues = QStringLiteral("членские");

bool taken8(const Accounting::Movement &movement)
{
    return (movement.debitAccount == QLatin1String("51")
            || movement.debitAccount == QLatin1String("55.04"))
        && movement.creditAccount == QLatin1String("76.09");
}

QString quoted(const QString &text)
{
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

// Each taxpayer number with the firms that have it, and the firms' names as the log says them.
QHash<qint64, QList<int>> firmsByInn(Db::Database &database, Db::Transaction &transaction,
                                     QHash<int, QString> &names)
{
    QHash<qint64, QList<int>> firms;
    Db::Query query(database, transaction);
    query.setSql(QStringLiteral(
        "select inn, id, coalesce(nullif(trim(shortname), ''), name) from firm"));
    query.execute();
    while (query.next()) {
        firms[query.value(0).toLongLong()].append(query.value(1).toInt());
        names.insert(query.value(1).toInt(), query.value(2).toString());
    }
    return firms;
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
    QString text = amount.toString();
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QChar(0x00A0));
    return (negative ? QStringLiteral("-") : QString()) + whole
           + (fraction.isEmpty() ? QString() : QLatin1Char(',') + fraction);
}

} // namespace

QString sourceCode(PaymentSource source)
{
    return source == PaymentSource::Accounting8 ? QStringLiteral("1С 8") : QStringLiteral("банк");
}

QString accountingKind(const QString &text)
{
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
    const QString trimmed = inn.trimmed();
    const qsizetype slash = trimmed.indexOf(QLatin1Char('/'));
    return slash < 0 ? trimmed : trimmed.left(slash).trimmed();
}

PaymentImport::PaymentImport(Db::Database &database, PaymentSource source, int year)
    : m_database(database), m_source(source), m_year(year)
{
}

ImportResult PaymentImport::run(Accounting::PaymentReader &reader, const Progress &progress)
{
    ImportResult result;
    Db::Transaction transaction(m_database);
    try {
        const QString source = sourceCode(m_source);
        Db::Query remove(m_database, transaction);
        remove.setSql(QStringLiteral(
            "delete from pay where source = ? and y = ? and cost > 0"));
        remove.setParameters({source, m_year});
        remove.execute();
        remove.setSql(QStringLiteral("delete from pay_unmatched where source = ? and y = ?"));
        remove.setParameters({source, m_year});
        remove.execute();

        QHash<int, QString> names;
        const QHash<qint64, QList<int>> firms = firmsByInn(m_database, transaction, names);
        const QVariant bf = m_source == PaymentSource::BankStatement ? QVariant(QStringLiteral("С"))
                                                                    : QVariant();
        Db::Query store(m_database, transaction);
        store.setSql(QStringLiteral(
            "insert into pay (firm_id, paydate, descr, cost, kind, bf, y, source) "
            "values (?, ?, ?, ?, ?, ?, ?, ?)"));
        store.prepare();
        // a payment assigned to a firm after an earlier import is the firm's now
        Db::Query assigned(m_database, transaction);
        assigned.setSql(QStringLiteral(
            "select count(*) from pay where source is null and y = ? and paydate = ? and "
            "cost = ? and kind = ? and descr = ?"));
        assigned.prepare();
        Db::Query keep(m_database, transaction);
        keep.setSql(QStringLiteral(
            "insert into pay_unmatched (source, y, paydate, kind, cost, inn, payer, descr, bf, "
            "reason) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        keep.prepare();

        int read = 0;
        bool cancelled = false;
        reader.read(m_year, [&](const Accounting::Movement &movement) {
            ++read;
            if (progress && !progress(read)) {
                cancelled = true;
                return false;
            }
            if (movement.moment.date().year() != m_year)
                return true; // not the year asked for, whatever the source says
            const bool accounting = m_source == PaymentSource::Accounting8;
            if (accounting && !taken8(movement))
                return true;
            ++result.taken;
            const QString kind = accounting ? accountingKind(movement.text)
                                            : bankKind(movement.text);
            if (kind.isEmpty())
                return true;
            const QString text = accounting ? movement.text.toLower() : movement.text;
            const QDate date = movement.moment.date();
            const Db::Decimal amount(movement.amount, 2);
            const QString inn = cutInn(movement.inn);
            const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
            result.statements.append(
                statementText(m_source, inn, day, text, amount.toString(), kind));
            bool number = false;
            const qint64 innNumber = inn.toLongLong(&number);
            const QList<int> owners = number ? firms.value(innNumber) : QList<int>();
            const QString payer = owners.size() == 1 ? names.value(owners.constFirst())
                                                     : Texts::payerWithInn().arg(inn.left(40));
            result.log.append(
                Texts::importLine().arg(logDate(date), payer, logAmount(amount), kind));
            if (owners.size() == 1) {
                store.setParameters({owners.constFirst(), date, text, QVariant::fromValue(amount),
                                     kind, bf, m_year, source});
                store.execute();
                ++result.stored;
                return true;
            }
            assigned.setParameters({m_year, date, QVariant::fromValue(amount), kind, text});
            assigned.execute();
            const bool alreadyAssigned = assigned.next() && assigned.value(0).toInt() > 0;
            assigned.close();
            if (alreadyAssigned)
                return true;
            // texts cut to their columns: a payer's odd number never stops the import
            const QString reason = (owners.isEmpty() ? Texts::noFirmWithInn()
                                                     : Texts::severalFirmsWithInn())
                                       .arg(inn.left(40));
            keep.setParameters({source, m_year, date, kind, QVariant::fromValue(amount),
                                movement.inn.trimmed().left(40), movement.payer.left(250), text,
                                bf, reason.left(100)});
            keep.execute();
            ++result.unmatched;
            result.log.last() += Texts::importLineReason().arg(reason);
            return true;
        });
        if (cancelled)
            throw Ui::UserError::silent();
        transaction.commit();
    } catch (...) {
        if (transaction.isActive())
            transaction.rollback();
        throw;
    }
    return result;
}

void assignUnmatchedPayment(Db::Database &database, int unmatchedId, int firm)
{
    Db::Transaction transaction(database);
    try {
        Db::Query query(database, transaction);
        query.setSql(QStringLiteral(
            "insert into pay (firm_id, paydate, descr, cost, kind, bf, y) select ?, paydate, "
            "descr, cost, kind, bf, y from pay_unmatched where id = ?"));
        query.setParameters({firm, unmatchedId});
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
