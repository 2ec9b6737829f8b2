#pragma once

#include "platform/accounting/PaymentReader.h"

#include <QHash>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace Accounting {

namespace Internal {
class ODataConnection;
struct RecordFields;
} // namespace Internal

// Where and how to reach a 1C:Enterprise 8 infobase through its standard OData interface.
struct ODataSettings
{
    QUrl serviceUrl; // "http://host/base/odata/standard.odata/"; user info in it is ignored
    QString user;
    QString password; // sent only in the Authorization header; never in a URL or a text
    QString accountingRegister = QStringLiteral("Хозрасчетный");
    QString chartOfAccounts = QStringLiteral("Хозрасчетный");
    QString counterparties = QStringLiteral("Контрагенты");       // the catalogue of the payers
    std::chrono::milliseconds timeout = std::chrono::seconds(30); // for each request
};

// Reads the movements of the accounting register of 1C:Enterprise 8 over HTTP: the register's
// movements with extra dimensions one calendar month at a time, active rows only, accounts by
// their codes and the credit side's counterparty with its code and taxpayer number. The
// infobase's description, the chart of accounts and the counterparties are read once and kept
// for the reader's life. Requests run synchronously in a local event loop, so the reader needs
// a QCoreApplication and the thread's event loop must not be busy elsewhere.
class ODataReader : public PaymentReader
{
public:
    explicit ODataReader(const ODataSettings &settings);
    ~ODataReader() override;

    void read(int year, const Take &take) override;
    QString sourceName() const override;

private:
    struct Counterparty
    {
        QString code;
        QString inn;
        QString name;
        QString problem; // why it could not be read; its rows go for review
    };

    void readDescription();
    void readChartOfAccounts();
    // false when `take` asked to stop
    bool readMonth(int year, int month, const Take &take);
    Movement movementOf(const QJsonObject &row);
    const Counterparty &counterparty(const QString &key);

    ODataSettings m_settings;
    std::unique_ptr<Internal::ODataConnection> m_connection;
    std::unique_ptr<Internal::RecordFields> m_fields;
    std::optional<QHash<QString, QString>> m_accountCodes; // account code by Ref_Key
    QHash<QString, Counterparty> m_counterparties;         // by Ref_Key
};

} // namespace Accounting
