#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace Accounting {

// One movement of money to the association as an accounting source records it. Amounts are
// exact: kopecks in an integer.
struct Movement
{
    QDateTime moment;        // local date and time; a source without times gives 0:00
    qint64 amount = 0;       // kopecks
    QString debitAccount;    // code of the debit account ("51", "55.04"); empty when unknown
    QString creditAccount;   // code of the credit account ("76.09"); empty when unknown
    QString counterpartyCode;
    QString inn;             // the payer's taxpayer number as the source gives it
    QString payer;           // the payer's name, when the source gives it
    QString text;            // the movement's text: the purpose of the payment
    // What tells this movement from every other of its source, the same at every reading:
    // a bank document's number, date, amount and payer's account; a 1C 8 movement's recorder
    // and line number.
    QString identity;
    // Set when the source lists the movement but it is no payment to the association (an
    // outgoing document, one of another account, a day outside the year): it is counted and
    // logged with this reason, never stored.
    QString skipReason;
    // Set when a part of the movement could not be read (its payer): it is kept for review
    // with this reason.
    QString readProblem;
};

// The days a reading covers, both ends included.
struct Period
{
    QDate first;
    QDate last;
};

// Reading failed: the text says what failed, in Russian, for the user (never a password).
// A refused login says so, so that a stored password is dropped only then.
class ReadError : public std::runtime_error
{
public:
    explicit ReadError(const QString &text, bool loginRefused = false)
        : std::runtime_error(text.toStdString()), m_text(text), m_loginRefused(loginRefused)
    {
    }
    const QString &text() const { return m_text; }
    bool isLoginRefused() const { return m_loginRefused; }

private:
    QString m_text;
    bool m_loginRefused = false;
};

// A source of the payments of one accounting year.
class PaymentReader
{
public:
    virtual ~PaymentReader() = default;

    // Returns true to go on, false to stop reading (the user cancelled).
    using Take = std::function<bool(const Movement &movement)>;
    // Hands `take` every active movement of `year`, from 1 January 0:00 to the end of
    // 31 December, one by one as they are read. Throws ReadError; rows handed over before a
    // failure are the caller's to drop.
    virtual void read(int year, const Take &take) = 0;
    // What the source is, for the log ("1С 8", "банковская выписка").
    virtual QString sourceName() const = 0;
    // The days of `year` whose earlier rows of this source a reading of `year` replaces: the
    // whole year unless the source covers less (a bank statement covers its own period).
    // May read the source first; throws ReadError.
    virtual Period period(int year)
    {
        return {QDate(year, 1, 1), QDate(year, 12, 31)};
    }
    // What the reading noticed that the log should tell (a file written in another encoding
    // than it says); complete once read() has returned.
    virtual QStringList notes() const { return {}; }
};

} // namespace Accounting
