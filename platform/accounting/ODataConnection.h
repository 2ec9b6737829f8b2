#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace Accounting::Internal {

// Requests to the standard OData interface of one 1C:Enterprise 8 infobase, one at a time and
// synchronously: each runs a local event loop until the reply, its time-out or a failure. The
// user and password go in a Basic Authorization header only, never in a URL or a text.
class ODataConnection
{
public:
    ODataConnection(const QUrl &serviceUrl, const QString &user, const QString &password,
                    std::chrono::milliseconds timeout);
    ~ODataConnection();
    ODataConnection(const ODataConnection &) = delete;
    ODataConnection &operator=(const ODataConnection &) = delete;

    // The body of the reply to `resource`, a path and query below the service URL.
    // Throws ReadError: no connection, time-out, rejected user, an HTTP error status.
    QByteArray get(const QString &resource);
    // The same as a JSON object whose numbers are strings of their digits (parseExactJson).
    QJsonObject getJson(const QString &resource);

private:
    QByteArray finish(QNetworkReply *reply, bool timedOut);
    [[noreturn]] void fail(QString text, bool loginRefused = false) const;

    std::unique_ptr<QNetworkAccessManager> m_network;
    QString m_baseUrl;
    QByteArray m_authorization;
    QString m_password; // only to keep it out of the texts of errors
    std::chrono::milliseconds m_timeout;
};

} // namespace Accounting::Internal
