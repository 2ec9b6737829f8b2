/*
 * Builds HTTP requests for the updater and fetches small resources synchronously. makeRequest sets
 * the user agent, the redirect policy and the silence time-out. fetch starts a GET and spins a
 * local event loop until the reply finishes. While waiting, it gives up on the reply once its
 * announced or received length exceeds the limit, or once the whole fetch has run longer than the
 * request's time-out.
 */
#include "HttpFetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace Update::Internal {

bool isWebUrl(const QUrl &url)
{
    // The host check refuses addresses such as "http:name" that parse but name no server.
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QNetworkRequest makeRequest(const QUrl &url, const QString &userAgent, int timeoutMs)
{
    QNetworkRequest request(url);
    if (!userAgent.isEmpty()) // the program's title, as it is
        request.setRawHeader(QByteArrayLiteral("User-Agent"), userAgent.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    return request;
}

std::optional<QByteArray> fetch(QNetworkAccessManager &network, const QNetworkRequest &request,
                                qint64 maxBytes, bool *tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    if (!isWebUrl(request.url()))
        return std::nullopt;
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    bool refused = false;
    // Aborts at most once. The abort makes the reply emit finished, which ends the loop, and
    // `refused` later tells an oversize abort from a network error.
    const auto refuseWhen = [&refused, raw = reply.get()](bool over) {
        if (over && !refused) {
            refused = true;
            raw->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&, raw = reply.get()] {
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        // With headers announcing 5000 bytes and maxBytes 1000, the reply is aborted before any
        // body arrives.
        refuseWhen(length.isValid() && length.toLongLong() > maxBytes);
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&, raw = reply.get()] {
        // Nothing is read before the end, so the bytes available are everything received so far.
        refuseWhen(raw->bytesAvailable() > maxBytes);
    });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // the transfer time-out counts silence; a server that trickles bytes is cut here
    QTimer::singleShot(request.transferTimeout(), reply.get(), &QNetworkReply::abort);
    // A reply already finished emitted finished before the connection existed, so entering the
    // loop would never return.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!refused)
        refuseWhen(reply->bytesAvailable() > maxBytes);
    if (tooLarge)
        *tooLarge = refused;
    // An abort for time-out or size leaves an error set, so neither case returns partial data.
    if (refused || reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return reply->readAll();
}

} // namespace Update::Internal
