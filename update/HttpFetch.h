#pragma once

#include <QByteArray>
#include <QNetworkRequest>

#include <optional>

class QNetworkAccessManager;

namespace Update::Internal {

// A GET request with the program's user agent that ends after `timeoutMs` without data.
// Redirects are followed, but never from https to http.
QNetworkRequest makeRequest(const QUrl &url, const QString &userAgent, int timeoutMs);

// Fetches a small resource, waiting in a local event loop; the whole fetch ends after
// `timeoutMs`. Nothing when the address is not http or https, the server cannot be reached,
// answers an error status or the time runs out, or the answer is longer than `maxBytes`: that
// one is given up as soon as its announced length or the bytes that came say so, and then
// `tooLarge` is set.
std::optional<QByteArray> fetch(QNetworkAccessManager &network, const QNetworkRequest &request,
                                qint64 maxBytes, bool *tooLarge = nullptr);

// True for the schemes the updater speaks: http and https.
bool isWebUrl(const QUrl &url);

} // namespace Update::Internal
