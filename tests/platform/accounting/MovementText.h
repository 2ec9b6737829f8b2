#pragma once

#include "platform/accounting/PaymentReader.h"

#include <QStringList>

// A movement on one line, so a table row states it in full and a failure shows what differs.
inline QString describe(const Accounting::Movement &m)
{
    return QStringList{m.moment.toString(Qt::ISODate),
                       QString::number(m.amount),
                       m.debitAccount,
                       m.creditAccount,
                       m.counterpartyCode,
                       m.inn,
                       m.payer,
                       m.text}
        .join(QLatin1Char('|'));
}
