/*
 * Implements PaymentReader over an OData connection. read() fetches the register's field names
 * from $metadata and the account codes from the chart of accounts, each once per reader, then
 * requests the register one month at a time. readMonth drops inactive rows and rows outside the
 * month. movementOf builds a Movement with the cached maps. counterparty() fetches and caches each
 * payer by key, failures included.
 */
#include "platform/accounting/ODataReader.h"

#include "platform/accounting/AccountingTexts.h"
#include "platform/accounting/Kopecks.h"
#include "platform/accounting/ODataConnection.h"
#include "platform/accounting/ODataMetadata.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Accounting {

namespace {

const QLatin1String EmptyKey("00000000-0000-0000-0000-000000000000");

QString periodText(QDate date, QTime time)
{
    // No time zone is written, for example "2024-02-29T23:59:59" inside the datetime'…' literal.
    return QDateTime(date, time).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// Collection replies carry their rows in "value"; any other shape is reported as bad JSON.
QJsonArray valuesOf(const QJsonObject &reply)
{
    const QJsonValue values = reply.value(QLatin1String("value"));
    if (!values.isArray())
        throw ReadError(Texts::badJson().arg(Texts::badJsonShape()));
    return values.toArray();
}

// A single entity comes as the object itself; some publications wrap it in "value".
QJsonObject entityOf(const QJsonObject &reply)
{
    const QJsonValue values = reply.value(QLatin1String("value"));
    if (!values.isArray())
        return reply;
    const QJsonArray entities = values.toArray();
    // An empty array gives an empty object, so the counterparty's fields come out empty.
    return entities.isEmpty() ? QJsonObject() : entities.first().toObject();
}

} // namespace

ODataReader::ODataReader(const ODataSettings &settings)
    : m_settings(settings)
    , m_connection(std::make_unique<Internal::ODataConnection>(settings.serviceUrl, settings.user,
                                                               settings.password, settings.timeout))
{
}

ODataReader::~ODataReader() = default;

QString ODataReader::sourceName() const
{
    return Texts::odataSource();
}

void ODataReader::read(int year, const Take &take)
{
    // Each is set only after it was read in full, so a failed read is tried again by the next
    // read() call.
    if (!m_fields)
        readDescription();
    if (!m_accountCodes)
        readChartOfAccounts();
    for (int month = 1; month <= 12; ++month) {
        if (!readMonth(year, month, take))
            return;
    }
}

void ODataReader::readDescription()
{
    m_fields = std::make_unique<Internal::RecordFields>(Internal::readRecordFields(
        m_connection->get(QStringLiteral("$metadata")), m_settings.accountingRegister));
}

void ODataReader::readChartOfAccounts()
{
    const QJsonObject reply =
        m_connection->getJson(QStringLiteral("ChartOfAccounts_%1?$select=Ref_Key,Code&$format=json")
                                  .arg(m_settings.chartOfAccounts));
    QHash<QString, QString> codes;
    // Codes are trimmed; a repeated Ref_Key keeps the last code.
    for (const QJsonValue account : valuesOf(reply)) {
        const QJsonObject object = account.toObject();
        codes.insert(object.value(QLatin1String("Ref_Key")).toString(),
                     object.value(QLatin1String("Code")).toString().trimmed());
    }
    m_accountCodes = std::move(codes);
}

bool ODataReader::readMonth(int year, int month, const Take &take)
{
    // One month per request: the platform's paging of virtual tables cannot be relied on.
    const QDate first(year, month, 1);
    const QDateTime start(first, QTime(0, 0));
    // For February 2024 the window is 2024-02-01 00:00:00 to 2024-02-29 23:59:59; for December it
    // ends on 31 December.
    const QDateTime end(first.addMonths(1).addDays(-1), QTime(23, 59, 59));
    const QJsonObject reply = m_connection->getJson(
        QStringLiteral("AccountingRegister_%1/RecordsWithExtDimensions("
                       "StartPeriod=datetime'%2',EndPeriod=datetime'%3')?$format=json")
            .arg(m_settings.accountingRegister, periodText(start.date(), start.time()),
                 periodText(end.date(), end.time())));
    for (const QJsonValue value : valuesOf(reply)) {
        const QJsonObject row = value.toObject();
        // storno and other inactive rows come too
        if (!row.value(QLatin1String("Active")).toBool())
            continue;
        const Movement movement = movementOf(row);
        // the window decides the year, whatever the server's own reading of its bounds
        if (movement.moment < start || movement.moment > end)
            continue;
        // A false from `take` ends this month and makes read() return without the later months.
        if (!take(movement))
            return false;
    }
    return true;
}

Movement ODataReader::movementOf(const QJsonObject &row)
{
    Movement movement;
    const QString moment = row.value(QLatin1String("Period")).toString();
    // An unreadable period fails the whole reading instead of dropping the row.
    movement.moment = QDateTime::fromString(moment, Qt::ISODate);
    if (!movement.moment.isValid())
        throw ReadError(Texts::badPeriod().arg(moment));
    // parseExactJson has made the amount a string of its digits, so "1500.5" becomes 150050
    // kopecks.
    const QString amount = row.value(m_fields->amount).toString();
    const std::optional<qint64> kopecks =
        Internal::parseKopecks(amount, Internal::AmountSyntax::Json);
    if (!kopecks)
        throw ReadError(Texts::badODataAmount().arg(amount));
    movement.amount = *kopecks;
    // A Ref_Key missing from the chart gives an empty code, which Movement treats as unknown.
    movement.debitAccount =
        m_accountCodes->value(row.value(QLatin1String("AccountDr_Key")).toString());
    movement.creditAccount =
        m_accountCodes->value(row.value(QLatin1String("AccountCr_Key")).toString());
    movement.text = row.value(m_fields->text).toString();
    // the recorder and its line name a movement; a publication without the recorder leaves
    // the moment and the accounts to tell rows apart
    const QString recorder = row.value(QLatin1String("Recorder")).toString();
    // Goes through QVariant so a line number given as a string or as a number both become text.
    const QString line = row.value(QLatin1String("LineNumber")).toVariant().toString();
    movement.identity = recorder.isEmpty()
        ? QStringList{moment, line, amount, row.value(QLatin1String("AccountDr_Key")).toString(),
                      row.value(QLatin1String("AccountCr_Key")).toString()}
              .join(QLatin1Char('/'))
        : recorder + QLatin1Char('/') + line;
    // The dimension's type, such as "StandardODATA.Catalog_Контрагенты", is compared after its
    // last dot.
    const QString catalogue = QStringLiteral("Catalog_") + m_settings.counterparties;
    const QString key = row.value(QLatin1String("ExtDimensionCr1")).toString();
    const QString type = row.value(QLatin1String("ExtDimensionCr1_Type")).toString();
    if (m_fields->hasCounterparty && !key.isEmpty() && key != EmptyKey &&
        type.mid(type.lastIndexOf(QLatin1Char('.')) + 1) == catalogue) {
        const Counterparty &payer = counterparty(key);
        movement.counterpartyCode = payer.code;
        movement.inn = payer.inn;
        movement.payer = payer.name;
        // A payer that could not be read marks the movement for review instead of failing it.
        movement.readProblem = payer.problem;
    }
    return movement;
}

const ODataReader::Counterparty &ODataReader::counterparty(const QString &key)
{
    // Failures are cached too, so an unreadable payer is requested only once.
    const auto known = m_counterparties.constFind(key);
    if (known != m_counterparties.cend())
        return *known;
    // a counterparty that cannot be read costs only its own rows, which go for review; a
    // refused login stops the whole reading
    QJsonObject entity;
    try {
        entity = entityOf(m_connection->getJson(
            QStringLiteral("Catalog_%1(guid'%2')?$select=Ref_Key,Code,Description,ИНН&$format=json")
                .arg(m_settings.counterparties, key)));
    } catch (const ReadError &error) {
        if (error.isLoginRefused())
            throw;
        // Later rows of the same payer get the same problem text without another request.
        return *m_counterparties.insert(
            key, Counterparty{{}, {}, {}, Texts::counterpartyUnread().arg(error.text())});
    }
    return *m_counterparties.insert(
        key, Counterparty{entity.value(QLatin1String("Code")).toString().trimmed(),
                          entity.value(QStringLiteral("ИНН")).toString().trimmed(),
                          entity.value(QLatin1String("Description")).toString().trimmed(),
                          {}});
}

} // namespace Accounting
