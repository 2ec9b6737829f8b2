#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

// A small HTTP/1.1 server on 127.0.0.1 for the update tests: answers GET requests from a table
// of paths, one request per connection. Nothing leaves the loopback interface.
class LocalMirror : public QObject
{
    Q_OBJECT

public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        bool chunked = false;    // no Content-Length: the size is unknown to the client
        QByteArray location;     // a redirect's target
        int pieceSize = 0;       // > 0: the body goes out in pieces with a pause between
    };

    LocalMirror();

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>/upd/": the base address the tests give the updater
    QString baseUrl(const QString &scheme = QStringLiteral("http")) const;

    // `path` without a query ("/upd/version.xml"); a path not served answers 404
    void serve(const QString &path, const Response &response);
    void serve(const QString &path, const QByteArray &body);
    void remove(const QString &path);
    void clear();
    // accept connections and never answer
    void setSilent(bool silent) { m_silent = silent; }

    // the request targets (path and query) in the order they came
    QStringList requests() const { return m_requests; }
    // the first bytes of every connection, whatever they were
    QList<QByteArray> connectionStarts() const { return m_starts; }
    // how many bytes of the bodies of `path` went out before the client had enough
    qint64 bodyBytesSent(const QString &path) const { return m_sent.value(path); }

private:
    void accept();
    void answer(class QTcpSocket *socket, const QByteArray &target);
    void send(QTcpSocket *socket, const QString &path, const QByteArray &head,
              const QList<QByteArray> &pieces);

    QTcpServer m_server;
    QHash<QString, Response> m_responses;
    QStringList m_requests;
    QList<QByteArray> m_starts;
    QHash<QString, qint64> m_sent;
    bool m_silent = false;
};

// No proxy, whatever the environment says: every request of the test goes to 127.0.0.1.
void keepRequestsOnLoopback();

// A free loopback port on which nothing listens.
quint16 closedLoopbackPort();
