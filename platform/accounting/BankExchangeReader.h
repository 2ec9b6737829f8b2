#pragma once

#include "platform/accounting/PaymentReader.h"

namespace Accounting {

// Reads the payments to the association from a bank statement in the exchange text
// 1CClientBankExchange (versions 1.02 and 1.03, Windows or DOS code page as its header says),
// which 1C:Enterprise 7.7 and the bank clients write. The movements are the incoming documents:
// debit "51", the receipt date (or the document's date) at 0:00, the payer's name and taxpayer
// number and the purpose of the payment. The whole file is checked before the first movement is
// handed over: a malformed file or a statement of another account throws ReadError and hands
// over nothing.
class BankExchangeReader : public PaymentReader
{
public:
    // `ownAccount` is the association's account number; empty takes the account the statement
    // names in its header (РасчСчет).
    BankExchangeReader(const QString &path, const QString &ownAccount);

    void read(int year, const Take &take) override;
    QString sourceName() const override;

private:
    QString m_path;
    QString m_ownAccount;
};

} // namespace Accounting
