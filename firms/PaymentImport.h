#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

struct ImportResult
{
    int taken = 0;     // rows that passed the account rule, dropped ones too
    int stored = 0;    // payments written to the firms' accounts
    int unmatched = 0; // rows for no firm or for several: kept for review
    // one line a payment as staff read it (date, firm, amount, kind), with why a row was
    // not stored; the statement each row stands for is in `statements`, for the detailed log
    QStringList log;
    QStringList statements;
};

// One import of one year from one source, as one transaction on a connection of its own
// making: the source's earlier rows of the year go, the new rows come, and a failure of
// reading, of the database or a cancel leaves everything as it was. Every value is a bound
// parameter; the log shows each payment in a readable line and keeps the statement it stands
// for beside it.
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

// Makes the payment kept for review a payment of `firm`, in one transaction; it is then the
// firm's like one typed by hand, and a later import of its year does not list it again.
// Throws Db::Error.
void assignUnmatchedPayment(Db::Database &database, int unmatchedId, int firm);

} // namespace Firms
