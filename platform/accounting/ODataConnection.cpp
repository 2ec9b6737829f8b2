/*
 * Performs blocking HTTP GET requests against one OData service. get() sends a request with a
 * prebuilt Basic Authorization header and spins a local event loop until the reply finishes or a
 * single-shot timer aborts it. finish() then turns the reply into either its body or a ReadError.
 * getJson() adds exact-number parsing on top. Every error goes through fail(), which masks the
 * password before throwing.
 */
#include "platform/accounting/ODataConnection.h"

#include "platform/accounting/AccountingTexts.h"
#include "platform/accounting/ExactJson.h"
#include "platform/accounting/PaymentReader.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace Accounting::Internal {

namespace {

// The message of an OData error body: {"odata.error": {"message": {"value": "…"}}}.
QString odataErrorMessage(const QByteArray &body)
{
    // Any missing level yields an empty value, so the result is an empty string and finish() falls
    // back to the reason phrase.
    const QJsonObject error =
        QJsonDocument::fromJson(body).object().value(QLatin1String("odata.error")).toObject();
    const QJsonValue message = error.value(QLatin1String("message"));
    // The message may be an object holding "value" or a plain string.
    return (message.isObject() ? message.toObject().value(QLatin1String("value")) : message)
        .toString()
        .trimmed();
}

} // namespace

ODataConnection::ODataConnection(const QUrl &serviceUrl, const QString &user,
                                 const QString &password, std::chrono::milliseconds timeout)
    : m_network(std::make_unique<QNetworkAccessManager>())
    , m_baseUrl(serviceUrl.adjusted(QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded))
    , m_authorization("Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64())
    , m_password(password)
    , m_timeout(timeout)
{
    if (!m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl += QLatin1Char('/');
}

ODataConnection::~ODataConnection() = default;

QByteArray ODataConnection::get(const QString &resource)
{
    // Tolerant mode accepts the resource's Cyrillic names, quotes and parentheses as written.
    QNetworkRequest request(QUrl(m_baseUrl + resource, QUrl::TolerantMode));
    request.setRawHeader("Authorization", m_authorization);
    request.setRawHeader("Accept", "application/json, application/xml");
    QNetworkReply *reply = m_network->get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // On time-out the reply is aborted; the abort finishes it, which quits the loop. The flag
    // tells finish() why the reply ended.
    QObject::connect(&timer, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    timer.start(m_timeout);
    // The loop is quit only by `finished`, so it is entered only while the reply is still pending.
    if (!reply->isFinished())
        loop.exec();
    timer.stop();
    return finish(reply, timedOut);
}

QByteArray ODataConnection::finish(QNetworkReply *reply, bool timedOut)
{
    // The reply is scheduled for deletion on every path, including the throws from fail().
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply, [](QNetworkReply *r) { r->deleteLater(); });
    // Checked first, since an aborted reply would otherwise look like an ordinary network error. A
    // timeout of 30000 ms reads as 30.
    if (timedOut)
        fail(Texts::timedOut().arg(double(m_timeout.count()) / 1000.0));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    // Only 401 is flagged as a refused login, so that the caller drops a stored password.
    if (status == 401)
        fail(Texts::unauthorized(), true);
    // The server's own OData message is preferred; otherwise the status and reason phrase are
    // used.
    if (status >= 400) {
        const QString message = odataErrorMessage(body);
        if (!message.isEmpty())
            fail(Texts::httpErrorWithMessage().arg(status).arg(message));
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        fail(Texts::httpError().arg(status).arg(reason));
    }
    // Failures with no HTTP error status, such as an unreachable host, end up here.
    if (reply->error() != QNetworkReply::NoError)
        fail(Texts::noConnection().arg(reply->errorString()));
    return body;
}

QJsonObject ODataConnection::getJson(const QString &resource)
{
    QJsonParseError error;
    const QJsonDocument document = parseExactJson(get(resource), &error);
    if (error.error != QJsonParseError::NoError)
        fail(Texts::badJson().arg(error.errorString()));
    if (!document.isObject())
        fail(Texts::badJson().arg(Texts::badJsonShape()));
    return document.object();
}

// `text` is taken by value, so the masking changes only this copy before it is thrown.
void ODataConnection::fail(QString text, bool loginRefused) const
{
    // Servers and proxies may echo what they were sent; the password stays out of every text.
    if (!m_password.isEmpty())
        text.replace(m_password, QStringLiteral("***"));
    throw ReadError(text, loginRefused);
}

} // namespace Accounting::Internal
