/*
 * Runs the built virda-sign program as a child process and checks what it leaves behind. One test
 * makes a key pair, signs a small installer and feeds the written manifest and signature to
 * Update::checkSignedRelease, as the program's own check does. A data-driven test checks that bad
 * command lines end with a given exit code and a message on standard error. Every run goes through
 * run(), which waits for the process and gathers its exit code and both output streams.
 */
#include "update/Ed25519.h"
#include "update/ReleaseManifest.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// virda-sign: a key pair, a signed release that the program's check accepts, and refusals.
class tst_VirdaSign : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keyPairAndSignedRelease();
    void refusals_data();
    void refusals();

private:
    struct Result
    {
        int code;
        QString out;
        QString err;
    };
    Result run(const QStringList &arguments) const;

    // Holds every key, installer and mirror folder the tests write; it is removed with the test
    // object.
    QTemporaryDir m_dir;
};

void tst_VirdaSign::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

tst_VirdaSign::Result tst_VirdaSign::run(const QStringList &arguments) const
{
    QProcess process;
    process.start(QStringLiteral(VIRDA_SIGN_PROGRAM), arguments);
    process.waitForFinished(30000);
    // A crashed child reports -1, so a crash can never pass as exit code 0.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void tst_VirdaSign::keyPairAndSignedRelease()
{
    const QString key = m_dir.filePath(QStringLiteral("release.key"));
    const Result made = run({QStringLiteral("keygen"), key});
    QCOMPARE(made.code, 0);
    // The private key file must not be readable by group or others.
    QCOMPARE(QFile::permissions(key) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    const QByteArray publicKey = QByteArray::fromBase64(made.out.trimmed().toLatin1());
    // keygen prints the raw 32-byte Ed25519 public key in Base64 on standard output.
    QCOMPARE(publicKey.size(), 32);
    QCOMPARE(run({QStringLiteral("public-key"), key}).out, made.out);
    QCOMPARE(run({QStringLiteral("keygen"), key}).code, 2); // never overwrites a key

    const QString installer = m_dir.filePath(QStringLiteral("virda-setup-2025.3.14.2.run"));
    QFile file(installer);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // These two lines are 10 + 16 = 26 bytes, the size the manifest must carry.
    file.write("#!/bin/sh\necho installing\n");
    file.close();
    const QString mirror = m_dir.filePath(QStringLiteral("mirror"));
    QVERIFY(QDir().mkdir(mirror));
    const Result signedRelease = run({QStringLiteral("sign"), key, QStringLiteral("2025.3.14.2"),
                                      installer, QStringLiteral("--out"), mirror});
    QCOMPARE(signedRelease.code, 0);

    auto read = [&mirror](const char *name) {
        QFile f(QDir(mirror).filePath(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray manifest = read("release.manifest");
    const QDate today = QDateTime::currentDateTimeUtc().date();
    // the installer's size and the signing day are signed with the rest
    QVERIFY2(manifest.contains("\nsize=26\n"), manifest.constData());
    // Yesterday is also accepted because signing may finish before UTC midnight and `today` be
    // taken after it.
    QVERIFY2(manifest.contains("\nsigned=" + today.toString(Qt::ISODate).toLatin1() + "\n")
                 || manifest.contains("\nsigned=" + today.addDays(-1).toString(Qt::ISODate).toLatin1()
                                      + "\n"),
             manifest.constData());
    Update::ReleaseCheck check;
    check.publicKey = publicKey;
    // Must equal the manifest's setup name, or the check refuses the file.
    check.setupName = QStringLiteral("virda-setup-2025.3.14.2.run");
    // One step below the signed 2025.3.14.2, so the signed version counts as newer.
    check.ownVersion = QStringLiteral("2025.3.14.1");
    check.today = QDateTime::currentDateTimeUtc().date();
    Update::ReleaseManifest release;
    QCOMPARE(Update::checkSignedRelease(manifest, read("release.manifest.sig"), check, release),
             QString());
    QCOMPARE(release.version, QStringLiteral("2025.3.14.2"));
    QCOMPARE(release.size, 26);
    QCOMPARE(release.sha256, QCryptographicHash::hash("#!/bin/sh\necho installing\n",
                                                      QCryptographicHash::Sha256));
    // a year on the same release is still offered, a day more is not
    check.today = release.signedOn.addDays(365);
    QCOMPARE(Update::checkSignedRelease(manifest, read("release.manifest.sig"), check, release),
             QString());
    check.today = release.signedOn.addDays(366);
    QVERIFY(Update::checkSignedRelease(manifest, read("release.manifest.sig"), check, release)
                .contains(QStringLiteral("не предлагается")));
    // The unsigned version file is written beside the manifest by the same sign run.
    const QByteArray xml = read("version.xml");
    QVERIFY2(xml.contains("<version>2025.3.14.2</version>"), xml.constData());
    QVERIFY2(xml.contains("<setup>virda-setup-2025.3.14.2.run</setup>"), xml.constData());
}

void tst_VirdaSign::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    // This file is never created, so any command that gets as far as reading the key finds it
    // missing.
    const QString key = m_dir.filePath(QStringLiteral("other.key"));
    // Exit code 1 is for a bad command line.
    QTest::newRow("no command") << QStringList() << 1;
    QTest::newRow("unknown command") << QStringList{QStringLiteral("verify"), key} << 1;
    // Expects 1 and not 2 although the key is missing, so the version must be refused before the
    // key is read.
    QTest::newRow("version not numbers")
        << QStringList{QStringLiteral("sign"), key, QStringLiteral("2025.x"), m_dir.path()} << 1;
    // Exit code 2 is for a key file that does not exist.
    QTest::newRow("missing key") << QStringList{QStringLiteral("public-key"), key} << 2;
    QTest::newRow("not a key")
        << QStringList{QStringLiteral("public-key"), QStringLiteral(VIRDA_SIGN_PROGRAM)} << 3;
}

void tst_VirdaSign::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    const Result result = run(arguments);
    QCOMPARE(result.code, code);
    // Every refusal must explain itself on standard error, not only through its exit code.
    QVERIFY(!result.err.isEmpty());
}

QTEST_MAIN(tst_VirdaSign)
#include "tst_virdasign.moc"
