/*
 * Runs a private Firebird server for tests of the network path. prepareRoot builds a root folder
 * of links into the system installation, plus its own configuration, lock folder and copy of the
 * security database. setPassword sets a random SYSDBA password in that copy through isql. start
 * launches the server under that root and waits until it accepts connections on loopback and
 * nowhere else. The constructor runs the three in this order and stops at the first failure,
 * leaving the reason in m_error; kill and the destructor end the process.
 */
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

#include <csignal>
#include <sys/prctl.h>

namespace {

const char SystemRoot[] = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const char SystemSecurity[] = "/var/lib/firebird/3.0/system/security3.fdb";
const char ServerBinary[] = "/usr/sbin/firebird";

// Port 0 lets the system pick a free port; the probe is closed at once so the server can bind it,
// and 0 comes back if listening fails.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// The local addresses on which something listens on TCP `port`, from the kernel's tables.
QStringList listeningAddresses(quint16 port)
{
    QStringList addresses;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the heading
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // In /proc/net/tcp the second field is the local address and port in hex, and the
            // fourth is the socket state.
            if (fields.size() < 4 || fields.at(3) != "0A") // 0A: listening
                continue;
            const QList<QByteArray> local = fields.at(1).split(':');
            if (local.size() != 2 || local.at(1).toUInt(nullptr, 16) != port)
                continue;
            const QByteArray hex = local.at(0);
            if (hex.size() == 8) { // IPv4: the address bytes read as a number of this machine
                const quint32 raw = hex.toUInt(nullptr, 16);
                addresses.append(QHostAddress(qFromBigEndian(raw)).toString());
            } else {
                // IPv6 addresses stay as bracketed hex, which is enough to make start reject any
                // IPv6 listener.
                addresses.append(QStringLiteral("[%1]").arg(QString::fromLatin1(hex)));
            }
        }
    }
    return addresses;
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

TestServer::TestServer()
{
    if (!QFile::exists(QString::fromLatin1(ServerBinary))) {
        m_error = QStringLiteral("no Firebird server installed");
        return;
    }
    m_running = prepareRoot() && setPassword() && start();
}

TestServer::~TestServer()
{
    // Members are destroyed in reverse order, so the root folder goes last; killing first means
    // the server no longer runs from that folder when it is removed.
    kill();
}

bool TestServer::prepareRoot()
{
    if (!m_root.isValid())
        return false;
    const QDir root(m_root.path());
    const QString system = QString::fromLatin1(SystemRoot);
    for (const char *entry : {"UDF", "fbtrace.conf", "firebird.msg", "intl", "lib", "plugins",
                              "plugins.conf"}) {
        const QString name = QString::fromLatin1(entry);
        QFile::link(system + QLatin1Char('/') + name, root.filePath(name));
    }
    root.mkdir(QStringLiteral("lock"));
    const QString security = root.filePath(QStringLiteral("security3.fdb"));
    if (!QFile::copy(QString::fromLatin1(SystemSecurity), security)) {
        m_error = QStringLiteral("cannot copy the security database");
        return false;
    }
    QFile::setPermissions(security, QFile::ReadOwner | QFile::WriteOwner);
    m_port = freePort();
    // T followed by a random 32-bit value as eight zero-padded hex digits; for example, 0x1A2B
    // gives T00001a2b.
    m_password = QStringLiteral("T%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // RemoteBindAddress keeps the server on loopback, and the databases.conf entry turns off
    // remote access to the security database.
    return writeFile(root.filePath(QStringLiteral("firebird.conf")),
                     QStringLiteral("SecurityDatabase = %1\nRemoteServicePort = %2\n"
                                    "RemoteBindAddress = 127.0.0.1\n")
                         .arg(security).arg(m_port).toUtf8())
           && writeFile(root.filePath(QStringLiteral("databases.conf")),
                        QStringLiteral("security.db = %1\n{\n RemoteAccess = false\n}\n")
                            .arg(security).toUtf8());
}

bool TestServer::setPassword()
{
    QProcess isql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // FIREBIRD points isql at the prepared root, so it reads that root's configuration and keeps
    // its locks in the root's own folder rather than the system's.
    environment.insert(QStringLiteral("FIREBIRD"), m_root.path());
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), m_root.filePath(QStringLiteral("lock")));
    isql.setProcessEnvironment(environment);
    isql.start(QStandardPaths::findExecutable(QStringLiteral("isql-fb")),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                m_root.filePath(QStringLiteral("security3.fdb"))});
    isql.write(QStringLiteral("create or alter user SYSDBA password '%1' using plugin Srp;\n"
                              "commit;\n").arg(m_password).toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0) {
        m_error = QString::fromUtf8(isql.readAllStandardError());
        return false;
    }
    return true;
}

bool TestServer::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), m_root.path());
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), m_root.filePath(QStringLiteral("lock")));
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // a test that crashes takes its server along
    m_server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // the port comes from firebird.conf: "-p" would make the server listen on every address
    m_server.start(QString::fromLatin1(ServerBinary), {});
    if (!m_server.waitForStarted(10000)) {
        m_error = m_server.errorString();
        return false;
    }
    // Up to 100 tries, each waiting up to 100 ms to connect and then sleeping 100 ms, so about 20
    // seconds at most; a server that has exited ends the wait early.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(100)) {
            const QStringList addresses = listeningAddresses(m_port);
            // Only a single IPv4 loopback listener passes; any second address, such as an IPv6
            // one, fails the start.
            if (addresses == QStringList{QStringLiteral("127.0.0.1")})
                return true;
            m_error = QStringLiteral("the server listens on ") + addresses.join(QLatin1String(", "));
            return false;
        }
        if (m_server.state() != QProcess::Running)
            break;
        QThread::msleep(100);
    }
    m_error = QStringLiteral("the server did not listen: ") + QString::fromUtf8(m_server.readAll());
    return false;
}

QString TestServer::databaseName(const QString &path) const
{
    return QStringLiteral("localhost/%1:%2").arg(m_port).arg(path);
}

void TestServer::kill()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.kill();
        m_server.waitForFinished(10000);
    }
    m_running = false;
}
