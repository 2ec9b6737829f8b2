/*
 * Serves prepared HTTP responses on the loopback interface and records what clients send. The
 * constructor listens on a free port. serve and remove fill a path table that answer looks up with
 * the query cut off. accept gives each connection its own buffer and waits for the end of a GET
 * request's head. answer then builds the head and body pieces, and send writes them 150 ms apart
 * while counting body bytes per path; clear resets the table and every record, but not the silent
 * flag.
 */
#include "LocalMirror.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

LocalMirror::LocalMirror()
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalMirror::accept);
    // No port is given, so the system picks a free one; port() and baseUrl read it back, and
    // isListening shows whether this failed.
    m_server.listen(QHostAddress::LocalHost);
}

QString LocalMirror::baseUrl(const QString &scheme) const
{
    return QStringLiteral("%1://127.0.0.1:%2/upd/").arg(scheme).arg(port());
}

void LocalMirror::serve(const QString &path, const Response &response)
{
    // Serving a path again replaces its earlier response.
    m_responses.insert(path, response);
}

void LocalMirror::serve(const QString &path, const QByteArray &body)
{
    // Every other field keeps its default: status 200, octet-stream, a Content-Length and the
    // whole body as one piece.
    Response response;
    response.body = body;
    serve(path, response);
}

void LocalMirror::remove(const QString &path)
{
    m_responses.remove(path);
}

void LocalMirror::clear()
{
    m_responses.clear();
    m_requests.clear();
    m_starts.clear();
    m_sent.clear();
}

void LocalMirror::accept()
{
    // One newConnection signal can stand for several connections, so every pending one is taken.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto *buffer = new QByteArray;
        // The buffer lives exactly as long as its socket, which deletes itself after
        // disconnecting.
        connect(socket, &QObject::destroyed, this, [buffer] { delete buffer; });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            const bool first = buffer->isEmpty();
            buffer->append(socket->readAll());
            // Only the first read of a connection is kept, cut to 64 bytes, whether or not it
            // turns out to be HTTP.
            if (first)
                m_starts.append(buffer->left(64));
            // A head is complete only after its blank line; while silent, starts are still
            // recorded but nothing is answered, so the client waits.
            if (m_silent || !buffer->contains("\r\n\r\n") || !buffer->startsWith("GET "))
                return;
            // "GET /upd/version.xml?x=1 HTTP/1.1" splits at spaces, and its second word
            // "/upd/version.xml?x=1" is the target.
            const QByteArray target = buffer->split(' ').value(1);
            buffer->clear();
            // The single byte keeps the buffer non-empty and not starting with "GET ", so later
            // bytes neither count as a new start nor as a new request.
            buffer->append('-'); // answered: later bytes are not a new request
            answer(socket, target);
        });
    }
}

void LocalMirror::answer(QTcpSocket *socket, const QByteArray &target)
{
    // The full target, query included, is recorded, while the table is looked up by the part
    // before the first '?'.
    m_requests.append(QString::fromLatin1(target));
    const QString path = QString::fromLatin1(target.split('?').first());
    Response response = m_responses.value(path);
    // A path not in the table answers 404 with the other Response defaults, so its content type is
    // still octet-stream.
    if (!m_responses.contains(path)) {
        response.status = 404;
        response.body = "not found";
    }

    // The reason text follows the status alone: below 300 "OK", below 400 "Found", otherwise "Not
    // Found"; 302 thus gives "HTTP/1.1 302 Found".
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status)
                      + (response.status < 300 ? " OK" : response.status < 400 ? " Found"
                                                                              : " Not Found")
                      + "\r\nContent-Type: " + response.contentType + "\r\nConnection: close\r\n";
    if (!response.location.isEmpty())
        head += "Location: " + response.location + "\r\n";
    head += response.chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                             : "Content-Length: " + QByteArray::number(response.body.size())
                                   + "\r\n";
    head += "\r\n";

    QList<QByteArray> pieces;
    // Without pieceSize the whole body is one piece. A 50000-byte body with pieceSize 20000 gives
    // pieces of 20000, 20000 and 10000; an empty body gives none.
    const int size = response.pieceSize > 0 ? response.pieceSize : int(response.body.size());
    for (int at = 0; at < response.body.size(); at += qMax(size, 1))
        pieces.append(response.body.mid(at, size));
    if (response.chunked) {
        // Each piece gets its size in hex before it, 20000 becoming "4e20", and the zero chunk
        // ends the body.
        for (QByteArray &piece : pieces)
            piece = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        pieces.append("0\r\n\r\n");
    }
    send(socket, path, head, pieces);
}

void LocalMirror::send(QTcpSocket *socket, const QString &path, const QByteArray &head,
                       const QList<QByteArray> &pieces)
{
    // On the later timer calls head is empty, so only the next piece goes out.
    socket->write(head);
    if (pieces.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(pieces.first());
    // Counts only pieces handed to the socket, chunk framing included when chunked.
    m_sent[path] += pieces.first().size();
    const QList<QByteArray> rest = pieces.mid(1);
    if (rest.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    // the client reports progress at most every 100 ms: pause longer, so that each piece shows
    QTimer::singleShot(150, socket, [this, socket, path, rest] {
        // With the socket as context, the timer is dropped if the socket is deleted first, and the
        // state check stops further pieces once the client has closed.
        if (socket->state() == QAbstractSocket::ConnectedState)
            send(socket, path, QByteArray(), rest);
    });
}

quint16 closedLoopbackPort()
{
    // The port is bound and released at once, so it was free a moment ago and nothing of this
    // process listens on it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void keepRequestsOnLoopback()
{
    // Set once before any request, so a proxy from the environment cannot take loopback requests
    // elsewhere.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}
