#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A Firebird server of its own for tests of the network path: its own configuration,
// security database with a random SYSDBA password, lock folder and a free loopback port.
// It stops with the object.
class TestServer
{
public:
    TestServer();
    ~TestServer();

    bool isValid() const { return m_running; }
    const QString &error() const { return m_error; }
    quint16 port() const { return m_port; }
    QString password() const { return m_password; }
    // "localhost/PORT:" followed by the path: the database as the server sees it
    QString databaseName(const QString &path) const;
    // Ends the server at once, as a crash or a pulled cable would.
    void kill();

private:
    bool prepareRoot();
    bool setPassword();
    bool start();

    QTemporaryDir m_root;
    QProcess m_server;
    quint16 m_port = 0;
    QString m_password;
    QString m_error;
    bool m_running = false;
};
