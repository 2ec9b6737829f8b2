#pragma once

#include "LocalMirror.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

// A release as the tests publish it on the local mirror: the version file, the signed manifest
// with its signature and the installer, each of which a case may spoil.
struct TestRelease
{
    QString xmlVersion = QStringLiteral("2024.6.1.0");
    QString signedVersion = QStringLiteral("2024.6.1.0");
    QString setup = QStringLiteral("virda-setup.run");
    QString signedSetup = QStringLiteral("virda-setup.run");
    QByteArray installer;       // what the signed hash covers
    QByteArray servedInstaller; // what the mirror serves; empty: `installer`
    QByteArray signingKey;      // PEM private key; empty: no manifest on the mirror
    QDate signedOn = QDateTime::currentDateTimeUtc().date();
    bool withoutSizeAndDate = false; // a manifest as written before they were signed
    bool garbleSignature = false;
    bool serveInstaller = true;
    LocalMirror::Response installerResponse; // status and delivery of the installer

    void publish(LocalMirror &mirror) const;
};

// A shell script standing in for the installer: writes its arguments, one a line, into
// "installer-args.txt" beside itself.
QByteArray fakeInstaller();
