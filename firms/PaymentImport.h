#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Accounting {
class PaymentReader;
struct Movement;
}

namespace Db {
class Database;
}

namespace Firms {

// Where imported payments come from. Each source's rows of a year replace only that
// source's earlier rows of the year; payments typed by hand are never touched.
enum class PaymentSource {
    Accounting8,   // 1C:Enterprise 8 movements of the accounting register
    BankStatement, // the bank exchange text exported by 1C:Enterprise 7 and bank clients
};

// The code a source's rows carry in PAY.SOURCE.
QString sourceCode(PaymentSource source);

// The kind of a payment from its text, each later rule replacing the earlier kind; empty when
// the row is not a payment of the association's dues (a targeted contribution, or for a bank
// statement a text naming no kind).
QString accountingKind(const QString &text);
QString bankKind(const QString &text);
// The taxpayer number the accounting gives, trimmed and cut before the first "/".
QString cutInn(const QString &inn);
// The number of one of the association's dues bills in a payment's purpose, as the bill prints
// it ("ЧВ-6/1226": the firm's register number, else its key, then month and year); the firm's
// number, or nothing when the text names no bill.
std::optional<int> billFirmNumber(const QString &text);

// Every document read ends in exactly one of: stored, kept for review, skipped.
struct ImportResult
{
    int taken = 0;     // documents read: a statement's every document, 1C 8's movements that
                       // pass the account rule
    int stored = 0;    // payments written to the firms' accounts
    int unmatched = 0; // kept for review, each with its reason
    int skipped = 0;   // not payments of dues (outgoing, targeted, ...), each logged with why
    // what the reading noticed, then one line a row as staff read it (date, firm, amount,
    // kind) with why a row was not stored; the statement each row stands for is in
    // `statements`, for the detailed log
    QStringList log;
    QStringList statements;
    // «Прочитано N: загружено A, на разбор B, пропущено C»
    QString summary() const;
};

// One import of one year from one source, as one transaction on a connection of its own
// making: the source's earlier rows (and rows kept for review) of the period the reading
// covers go, the new rows come, and a failure of reading, of the database or a cancel leaves
// everything as it was. Each row carries its movement's identity; a movement already assigned
// to a firm from the review list is not stored again. Every value is a bound parameter; the
// log shows each row in a readable line and keeps the statement it stands for beside it.
class PaymentImport
{
public:
    PaymentImport(Db::Database &database, PaymentSource source, int year);

    // Called after each movement read with the number read so far; false cancels.
    using Progress = std::function<bool(int read)>;
    // Throws Accounting::ReadError, Db::Error, or Ui::UserError::silent() when cancelled;
    // nothing is changed then.
    ImportResult run(Accounting::PaymentReader &reader, const Progress &progress = {});

private:
    Db::Database &m_database;
    PaymentSource m_source;
    int m_year;
};

// Makes the payment kept for review a payment of `firm` of `kind`, in one transaction; it is
// then the firm's like one typed by hand and keeps its movement's identity, so a later import
// neither lists it again nor stores it a second time. Throws Db::Error.
void assignUnmatchedPayment(Db::Database &database, int unmatchedId, int firm,
                            const QString &kind);

} // namespace Firms
