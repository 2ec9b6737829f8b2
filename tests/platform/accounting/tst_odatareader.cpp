#include "MovementText.h"
#include "platform/accounting/ODataReader.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace Accounting;

namespace {

const QString User = QStringLiteral("Бухгалтер");
const QString Password = QStringLiteral("Пароль-42:секрет");
const QString ServicePath = QStringLiteral("/buh/odata/standard.odata/");
const QString Records = QStringLiteral("AccountingRegister_Хозрасчетный/RecordsWithExtDimensions(");

const QString Account51 = QStringLiteral("a0000000-0000-0000-0000-000000000051");
const QString Account7609 = QStringLiteral("a0000000-0000-0000-0000-000000007609");
const QString Account9101 = QStringLiteral("a0000000-0000-0000-0000-000000009101");
const QString Firm1 = QStringLiteral("c0000000-0000-0000-0000-000000000001");
const QString Firm2 = QStringLiteral("c0000000-0000-0000-0000-000000000002");
const QString Firms = QStringLiteral("StandardODATA.Catalog_Контрагенты");

// Names of the amount and the text in the register's rows: Russian or English configuration.
struct Names
{
    QString amount;
    QString text;
};

QByteArray metadataWith(const QStringList &recordProperties)
{
    QString properties;
    for (const QString &name : recordProperties)
        properties += QStringLiteral("<Property Name=\"%1\" Type=\"Edm.String\"/>").arg(name);
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<edmx:Edmx xmlns:edmx=\"http://schemas.microsoft.com/ado/2007/06/edmx\" "
               "Version=\"1.0\">"
               "<edmx:DataServices><Schema Namespace=\"StandardODATA\">"
               "<EntityType Name=\"Catalog_Контрагенты\"><Property Name=\"Ref_Key\"/>"
               "<Property Name=\"Code\"/><Property Name=\"Description\"/><Property Name=\"ИНН\"/>"
               "</EntityType>"
               "<EntityType Name=\"AccountingRegister_Хозрасчетный_RecordType\">"
               "<Property Name=\"Сумма\"/><Property Name=\"Содержание\"/></EntityType>"
               "<EntityType Name=\"AccountingRegister_Хозрасчетный_RecordsWithExtDimensions\">%1"
               "</EntityType>"
               "<EntityContainer Name=\"InfoBase\" m:IsDefaultEntityContainer=\"true\" "
               "xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\">"
               "<FunctionImport Name=\"RecordsWithExtDimensions\" IsBindable=\"true\" "
               "ReturnType=\"Collection(StandardODATA.AccountingRegister_Хозрасчетный_"
               "RecordsWithExtDimensions)\">"
               "<Parameter Name=\"bindingParameter\" "
               "Type=\"StandardODATA.AccountingRegister_Хозрасчетный\"/>"
               "<Parameter Name=\"StartPeriod\" Type=\"Edm.DateTime\"/></FunctionImport>"
               "</EntityContainer></Schema></edmx:DataServices></edmx:Edmx>")
        .arg(properties)
        .toUtf8();
}

QByteArray metadataOf(const Names &names)
{
    return metadataWith({"Period", "Recorder", "Recorder_Type", "LineNumber", "Active",
                         "AccountDr_Key", "AccountCr_Key", "ExtDimensionDr1",
                         "ExtDimensionDr1_Type", "ExtDimensionCr1", "ExtDimensionCr1_Type",
                         names.amount, names.text});
}

// One row of RecordsWithExtDimensions as 1C writes it: the amount is a bare JSON number.
struct Row
{
    QString period;
    QString amount;
    bool active;
    QString debit;
    QString credit;
    QString counterparty;
    QString counterpartyType;
    QString text;

    QByteArray json(const Names &names) const
    {
        return QStringLiteral("{\"Period\": \"%1\", \"LineNumber\": 1, \"Active\": %2, "
                              "\"AccountDr_Key\": \"%3\", \"AccountCr_Key\": \"%4\", "
                              "\"ExtDimensionCr1\": \"%5\", \"ExtDimensionCr1_Type\": \"%6\", "
                              "\"%7\": %8, \"%9\": \"%10\"}")
            .arg(period, active ? QStringLiteral("true") : QStringLiteral("false"), debit, credit,
                 counterparty, counterpartyType, names.amount, amount, names.text)
            .arg(text)
            .toUtf8();
    }
};

// A small HTTP/1.1 server on 127.0.0.1 that answers the OData requests of the reader from its
// tables: the description, the chart of accounts, two counterparties and the register rows of
// the month window asked for. It counts what it is asked and can fail or keep silent.
class ODataServer : public QObject
{
public:
    ODataServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl url() const
    {
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(ServicePath));
    }
    int count(const QString &prefix) const
    {
        return int(std::count_if(requests.cbegin(), requests.cend(),
                                 [&](const QString &r) { return r.startsWith(prefix); }));
    }

    Names names{QStringLiteral("Сумма"), QStringLiteral("Содержание")};
    QByteArray metadata = metadataOf(names);
    QList<Row> rows;
    QString failOn; // requests starting with it get `failStatus` and `failBody`
    int failStatus = 500;
    QByteArray failBody;
    QString silentOn;             // requests starting with it are never answered
    bool ignoresWindows = false;  // every window gets all the rows
    QStringList requests;         // decoded, below the service path
    QList<QByteArray> rawTargets; // as sent
    QList<QByteArray> authorizations;

private:
    void serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            buffer->clear();
            const QByteArray target = lines.first().split(' ').value(1);
            QByteArray authorization;
            for (const QByteArray &line : lines) {
                if (line.toLower().startsWith("authorization:"))
                    authorization = line.mid(14).trimmed();
            }
            rawTargets.append(target);
            authorizations.append(authorization);
            const QString resource = QUrl::fromPercentEncoding(target).mid(ServicePath.size());
            requests.append(resource);
            if (!silentOn.isEmpty() && resource.startsWith(silentOn))
                return;
            answer(socket, resource, authorization);
        });
    }

    void answer(QTcpSocket *socket, const QString &resource, const QByteArray &authorization)
    {
        const QByteArray expected =
            "Basic " + (User + QLatin1Char(':') + Password).toUtf8().toBase64();
        if (authorization != expected)
            return reply(socket, 401,
                         "{\"odata.error\": {\"code\": \"\", \"message\": "
                         "{\"lang\": \"ru\", \"value\": \"Не удалось\"}}}");
        if (!failOn.isEmpty() && resource.startsWith(failOn))
            return reply(socket, failStatus, failBody);
        if (resource == QLatin1String("$metadata"))
            return reply(socket, 200, metadata);
        if (resource ==
            QStringLiteral("ChartOfAccounts_Хозрасчетный?$select=Ref_Key,Code&$format=json"))
            return reply(socket, 200,
                         values({account(Account51, "51"), account(Account7609, "76.09"),
                                 account(Account9101, "91.01")}));
        if (resource.startsWith(QStringLiteral("Catalog_Контрагенты(guid'")))
            return reply(socket, 200, counterparty(resource));
        if (resource.startsWith(Records))
            return reply(socket, 200, window(resource));
        reply(socket, 404,
              "{\"odata.error\": {\"code\": \"-1\", \"message\": {\"lang\": \"ru\", "
              "\"value\": \"Entity not found\"}}}");
    }

    static QByteArray account(const QString &key, const char *code)
    {
        return QStringLiteral("{\"Ref_Key\": \"%1\", \"Code\": \"%2\"}")
            .arg(key, QLatin1String(code))
            .toUtf8();
    }

    static QByteArray values(const QList<QByteArray> &objects)
    {
        return "{\"odata.metadata\": \"$metadata\", \"value\": [" + objects.join(", ") + "]}";
    }

    static QByteArray counterparty(const QString &resource)
    {
        const QString suffix = QStringLiteral("')?$select=Ref_Key,Code,Description,ИНН&$format=json");
        const QString key = resource.mid(25).chopped(suffix.size());
        if (!resource.endsWith(suffix) || (key != Firm1 && key != Firm2))
            return "{}";
        const bool first = key == Firm1;
        return QStringLiteral("{\"Ref_Key\": \"%1\", \"Code\": \"%2\", \"ИНН\": \"%3\", "
                              "\"Description\": \"%4\"}")
            .arg(key, first ? QStringLiteral("00-000001") : QStringLiteral("00-000002"),
                 first ? QStringLiteral("7701234567") : QStringLiteral("5402000001"),
                 first ? QStringLiteral("ООО Альфа") : QStringLiteral("АО Бета"))
            .toUtf8();
    }

    // The rows of the window StartPeriod..EndPeriod, compared as dates, as 1C does.
    QByteArray window(const QString &resource) const
    {
        static const QRegularExpression bounds(
            QStringLiteral("^\\(StartPeriod=datetime'([0-9T:-]+)',EndPeriod=datetime'([0-9T:-]+)'"
                           "\\)\\?\\$format=json$"));
        const QRegularExpressionMatch match = bounds.match(resource.mid(Records.size() - 1));
        if (!match.hasMatch())
            return "{\"value\": \"not a window\"}";
        const QDateTime start = QDateTime::fromString(match.captured(1), Qt::ISODate);
        const QDateTime end = QDateTime::fromString(match.captured(2), Qt::ISODate);
        QList<QByteArray> found;
        for (const Row &row : rows) {
            const QDateTime period = QDateTime::fromString(row.period, Qt::ISODate);
            if (ignoresWindows || (period >= start && period <= end))
                found.append(row.json(names));
        }
        return values(found);
    }

    static void reply(QTcpSocket *socket, int status, const QByteArray &body)
    {
        const QByteArray reason = status == 200   ? "OK"
                                  : status == 401 ? "Unauthorized"
                                  : status == 404 ? "Not Found"
                                                  : "Internal Server Error";
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
        if (status == 401)
            head += "WWW-Authenticate: Basic realm=\"1C\"\r\n";
        head += "Content-Type: application/json;charset=utf-8\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};

ODataSettings settingsFor(const ODataServer &server)
{
    ODataSettings settings;
    settings.serviceUrl = server.url();
    settings.user = User;
    settings.password = Password;
    settings.timeout = std::chrono::seconds(20);
    return settings;
}

struct Reading
{
    QStringList movements;
    QString error;
    bool loginRefused = false;
};

// Reads `year`; `stopAfter` movements, then the take asks to stop (0: never).
Reading readYear(ODataReader &reader, int year, int stopAfter = 0)
{
    Reading reading;
    try {
        reader.read(year, [&](const Movement &m) {
            reading.movements.append(describe(m));
            return stopAfter == 0 || reading.movements.size() < stopAfter;
        });
    } catch (const ReadError &e) {
        reading.error = e.text();
        reading.loginRefused = e.isLoginRefused();
    }
    return reading;
}

// Rows of 2023 to 2025 around the year 2024; what 2024 gives of them is `Of2024`.
const QList<Row> YearRows = {
    {"2023-12-31T23:59:59", "1", true, Account51, Account7609, Firm1, Firms, "Прошлый год"},
    {"2024-01-15T10:00:00", "15000.5", true, Account51, Account7609, Firm1, Firms,
     "Членский взнос за 2024 год"},
    {"2024-03-01T00:00:00", "90071992547409.93", true, Account51, Account7609, Firm2, Firms,
     "Вступительный взнос"},
    {"2024-03-02T09:30:00", "0.29", false, Account51, Account7609, Firm2, Firms, "Сторно"},
    {"2024-03-20T12:00:00", "-0.1", true, Account9101, Account51,
     "b0000000-0000-0000-0000-000000000001", "StandardODATA.Catalog_Номенклатура", "Не взнос"},
    {"2024-12-31T23:59:59", "1.5E3", true, Account51, Account7609, Firm1, Firms,
     "Взнос в последний миг"},
    {"2025-01-01T00:00:00", "7", true, Account51, Account7609, Firm1, Firms, "Следующий год"},
};
const QStringList Of2024 = {
    "2024-01-15T10:00:00|1500050|51|76.09|00-000001|7701234567|ООО Альфа|Членский взнос за 2024 год",
    "2024-03-01T00:00:00|9007199254740993|51|76.09|00-000002|5402000001|АО Бета|Вступительный взнос",
    "2024-03-20T12:00:00|-10|91.01|51||||Не взнос",
    "2024-12-31T23:59:59|150000|51|76.09|00-000001|7701234567|ООО Альфа|Взнос в последний миг",
};

} // namespace

class tst_ODataReader : public QObject
{
    Q_OBJECT

private slots:
    void readsYear_data();
    void readsYear();
    void cancel();
    void refused_data();
    void refused();
    void noConnection();
    void unreadableCounterparty();
};

void tst_ODataReader::readsYear_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ignoresWindows");
    QTest::newRow("russian configuration") << "Сумма" << "Содержание" << false;
    QTest::newRow("english configuration") << "Amount" << "Content" << false;
    QTest::newRow("server ignores the windows") << "Сумма" << "Содержание" << true;
}

void tst_ODataReader::readsYear()
{
    QFETCH(QString, amount);
    QFETCH(QString, text);
    QFETCH(bool, ignoresWindows);
    ODataServer server;
    server.ignoresWindows = ignoresWindows;
    server.names = {amount, text};
    server.metadata = metadataOf(server.names);
    server.rows = YearRows;
    ODataReader reader(settingsFor(server));
    QCOMPARE(reader.sourceName(), QStringLiteral("1С 8"));

    const Reading reading = readYear(reader, 2024);
    QCOMPARE(reading.error, QString());
    QCOMPARE(reading.movements, Of2024);
    QCOMPARE(server.count("$metadata"), 1);
    QCOMPARE(server.count("ChartOfAccounts_"), 1);
    QCOMPARE(server.count(Records), 12);
    QVERIFY(server.requests.contains(Records +
                                     "StartPeriod=datetime'2024-02-01T00:00:00',EndPeriod="
                                     "datetime'2024-02-29T23:59:59')?$format=json"));
    QVERIFY(server.requests.contains(Records +
                                     "StartPeriod=datetime'2024-12-01T00:00:00',EndPeriod="
                                     "datetime'2024-12-31T23:59:59')?$format=json"));
    QCOMPARE(server.count("Catalog_Контрагенты(guid'" + Firm1), 1);
    QCOMPARE(server.count("Catalog_Контрагенты(guid'" + Firm2), 1);
    QCOMPARE(server.count("Catalog_Номенклатура"), 0);

    // the description, the chart and the counterparties are kept for the next year
    const Reading next = readYear(reader, 2025);
    QCOMPARE(next.movements,
             QStringList{"2025-01-01T00:00:00|700|51|76.09|00-000001|7701234567|ООО Альфа|Следующий год"});
    QCOMPARE(server.count("$metadata"), 1);
    QCOMPARE(server.count("ChartOfAccounts_"), 1);
    QCOMPARE(server.count("Catalog_"), 2);

    const QByteArray password = Password.toUtf8();
    for (const QByteArray &target : std::as_const(server.rawTargets)) {
        QVERIFY(!target.contains(password));
        QVERIFY(!target.contains(password.toPercentEncoding()));
    }
    for (const QByteArray &authorization : std::as_const(server.authorizations))
        QCOMPARE(authorization, "Basic " + (User + ':' + Password).toUtf8().toBase64());
}

void tst_ODataReader::cancel()
{
    ODataServer server;
    server.rows = YearRows;
    ODataReader reader(settingsFor(server));
    const Reading reading = readYear(reader, 2024, 2);
    QCOMPARE(reading.error, QString());
    QCOMPARE(reading.movements, Of2024.mid(0, 2));
    // stopped inside March: no window after it is asked for
    QCOMPARE(server.count(Records), 3);
}

void tst_ODataReader::refused_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("metadata"); // empty: the usual one
    QTest::addColumn<QString>("failOn");
    QTest::addColumn<int>("failStatus");
    QTest::addColumn<QByteArray>("failBody");
    QTest::addColumn<QString>("silentOn");
    QTest::addColumn<QString>("error"); // the start of the text
    QTest::addColumn<int>("taken");

    const QByteArray noMetadata;
    const QString march = Records + "StartPeriod=datetime'2024-03-01";
    QTest::newRow("wrong password") << "неверный" << noMetadata << "" << 0 << QByteArray() << ""
                                    << "1С не приняла имя пользователя или пароль" << 0;
    QTest::newRow("malformed json in march")
        << Password << noMetadata << march << 200 << QByteArray("{\"value\": [{\"Period\": ") << ""
        << "Ответ 1С не удалось прочитать: " << 1;
    QTest::newRow("not odata json")
        << Password << noMetadata << "ChartOfAccounts_" << 200 << QByteArray("{\"rows\": []}") << ""
        << "Ответ 1С не удалось прочитать: ответ не похож на данные OData" << 0;
    QTest::newRow("server error in march")
        << Password << noMetadata << march << 500
        << QByteArray("{\"odata.error\": {\"code\": \"\", \"message\": {\"lang\": \"ru\", "
                      "\"value\": \"Ошибка СУБД: нет места на диске\"}}}")
        << ""
        << "1С ответила ошибкой 500: Ошибка СУБД: нет места на диске" << 1;
    QTest::newRow("server echoes the password")
        << Password << noMetadata << "$metadata" << 500
        << QStringLiteral("{\"odata.error\": {\"message\": {\"value\": \"Вход %1 отклонён\"}}}")
               .arg(Password)
               .toUtf8()
        << ""
        << "1С ответила ошибкой 500: Вход *** отклонён" << 0;
    QTest::newRow("error without message")
        << Password << noMetadata << "ChartOfAccounts_" << 404 << QByteArray("<html/>") << ""
        << "1С ответила ошибкой 404 (Not Found)" << 0;
    QTest::newRow("time-out") << Password << noMetadata << "" << 0 << QByteArray() << march
                              << "1С не ответила за 0.5 с." << 1;
    QTest::newRow("no amount in the description")
        << Password
        << metadataWith({"Period", "Active", "AccountDr_Key", "AccountCr_Key", "Содержание"}) << ""
        << 0 << QByteArray() << ""
        << "В описании движений регистра бухгалтерии «Хозрасчетный» нет реквизита Сумма (Amount)."
        << 0;
    QTest::newRow("no text in the description")
        << Password << metadataWith({"Period", "Active", "AccountDr_Key", "AccountCr_Key", "Сумма"})
        << "" << 0 << QByteArray() << ""
        << "В описании движений регистра бухгалтерии «Хозрасчетный» нет реквизита Содержание "
           "(Content)."
        << 0;
    QTest::newRow("register not published")
        << Password << QByteArray("<edmx:Edmx xmlns:edmx=\"e\"><Schema/></edmx:Edmx>") << "" << 0
        << QByteArray() << ""
        << "В описании данных 1С нет движений с субконто регистра бухгалтерии «Хозрасчетный»" << 0;
    QTest::newRow("malformed description")
        << Password << QByteArray("<edmx:Edmx><Schema>") << "" << 0 << QByteArray() << ""
        << "Описание данных 1С ($metadata) не удалось прочитать: " << 0;
}

void tst_ODataReader::refused()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, metadata);
    QFETCH(QString, failOn);
    QFETCH(int, failStatus);
    QFETCH(QByteArray, failBody);
    QFETCH(QString, silentOn);
    QFETCH(QString, error);
    QFETCH(int, taken);
    ODataServer server;
    server.rows = YearRows;
    if (!metadata.isEmpty())
        server.metadata = metadata;
    server.failOn = failOn;
    server.failStatus = failStatus;
    server.failBody = failBody;
    server.silentOn = silentOn;
    ODataSettings settings = settingsFor(server);
    settings.password = password;
    if (!silentOn.isEmpty())
        settings.timeout = std::chrono::milliseconds(500);
    ODataReader reader(settings);

    const Reading reading = readYear(reader, 2024);
    QVERIFY2(reading.error.startsWith(error), qPrintable(reading.error));
    QCOMPARE(reading.movements, Of2024.mid(0, taken));
    QVERIFY(!reading.error.contains(password));
    QVERIFY(!reading.error.contains(Password));
    QCOMPARE(reading.loginRefused, password != Password); // only the 401 is a refused login
}

void tst_ODataReader::noConnection()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    ODataSettings settings;
    // a password written into the URL by mistake is dropped, not sent and not shown
    settings.serviceUrl =
        QUrl(QStringLiteral("http://buh:hunter2@127.0.0.1:%1/buh/odata/standard.odata").arg(port));
    settings.user = User;
    settings.password = Password;
    ODataReader reader(settings);
    const Reading reading = readYear(reader, 2024);
    QCOMPARE(reading.error, QStringLiteral("Нет связи с 1С: Connection refused"));
    QVERIFY(reading.movements.isEmpty());
}

// A counterparty 1C cannot give costs only its own rows: they come with the reason, without a
// payer, and the rest of the year is read. Each movement has an identity of its own.
void tst_ODataReader::unreadableCounterparty()
{
    ODataServer server;
    server.rows = YearRows;
    server.failOn = "Catalog_Контрагенты(guid'" + Firm2;
    server.failBody = "{\"odata.error\": {\"message\": {\"value\": \"Нет прав\"}}}";
    ODataReader reader(settingsFor(server));
    QStringList problems;
    QSet<QString> identities;
    int read = 0;
    reader.read(2024, [&](const Movement &m) {
        ++read;
        identities.insert(m.identity);
        if (!m.readProblem.isEmpty())
            problems.append(m.text + QLatin1String(": ") + m.readProblem + QLatin1String(" ")
                            + m.inn);
        return true;
    });
    QCOMPARE(read, Of2024.size());
    QCOMPARE(identities.size(), read);
    QCOMPARE(problems, QStringList{"Вступительный взнос: контрагент 1С не прочитан: 1С ответила "
                                   "ошибкой 500: Нет прав "});
}

QTEST_GUILESS_MAIN(tst_ODataReader)
#include "tst_odatareader.moc"
