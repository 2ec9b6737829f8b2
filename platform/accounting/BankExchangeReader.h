#pragma once

#include "platform/accounting/PaymentReader.h"

#include <QList>

#include <optional>

namespace Accounting {

// Reads the payments to the association from a bank statement in the exchange text
// 1CClientBankExchange (versions 1.02 and 1.03), which 1C:Enterprise 7.7 and the bank clients
// write: Windows or DOS code page as its header says, or UTF-8 where the bytes are UTF-8
// whatever the header says (a byte-order mark is skipped). Every document is handed over:
// the incoming ones to the association's account as payments (debit "51", the receipt date or
// the document's date at 0:00, the payer's name and taxpayer number, the purpose of the
// payment), the others with the reason they are no payment. The whole file is checked before
// the first movement is handed over: a malformed file or a statement of another account
// throws ReadError, naming the line and the encoding, and hands over nothing.
class BankExchangeReader : public PaymentReader
{
public:
    // `ownAccount` is the association's account number; empty takes the account the statement
    // names (РасчСчет of the header or of its account sections), when it names one.
    BankExchangeReader(const QString &path, const QString &ownAccount);
    ~BankExchangeReader() override;

    void read(int year, const Take &take) override;
    QString sourceName() const override;
    // The statement's period (ДатаНачала–ДатаКонца, else its first and last documents),
    // widened to every incoming document's date and cut to the year.
    Period period(int year) override;
    QStringList notes() const override;

private:
    struct Reading;
    const Reading &reading();

    QString m_path;
    QString m_ownAccount;
    std::unique_ptr<Reading> m_reading; // the file as read, once
};

} // namespace Accounting
