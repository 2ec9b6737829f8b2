#pragma once

#include <QDateTime>
#include <QString>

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
};

} // namespace Accounting
