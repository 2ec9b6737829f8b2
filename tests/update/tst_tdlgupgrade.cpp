/*
 * Tests the download dialog and the TUpdaterNX behind it against a LocalMirror. updater() builds
 * one for installed version 2024.5.20.7 that answers every question OK. It records each error with
 * the state of the dialog's button at that moment, and each progressShown pair into m_infos and
 * m_counts at the same index. Each test publishes a TestRelease, runs CheckUpdate and compares the
 * recorded texts, what the mirror sent and what is left under TEMP. init resets all records and
 * TEMP.
 */
#include "TestRelease.h"

#include "update/Ed25519.h"
#include "update/InstallerFolder.h"
#include "update/TUpdaterNX.h"
#include "update/TdlgUpgrade.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Update;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a comparison with expected content fails
    // rather than erring.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// the arguments the fake installer wrote beside itself
QByteArray installerArguments(const QString &installer)
{
    return readAll(QFileInfo(installer).absolutePath() + QStringLiteral("/installer-args.txt"));
}

QStringList downloadFolders(const QString &base)
{
    // System and hidden entries widen the listing beyond ordinary folders, so links and files at
    // the prefix count as leftovers too.
    return QDir(base).entryList({QStringLiteral("virda-update-*")},
                                QDir::AllEntries | QDir::System | QDir::Hidden);
}

} // namespace

// The download dialog: its progress texts with a known and an unknown size and through a
// redirect, the failure messages with the button that stays disabled, and the download folder:
// a new private one each time, which nothing planted at a name can divert.
class tst_TdlgUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dialog();
    void progressTexts_data();
    void progressTexts();
    void failedDownload_data();
    void failedDownload();
    void plantedNames_data();
    void plantedNames();
    void moreBytesThanSigned_data();
    void moreBytesThanSigned();
    void downloadTimeLimit();
    void installerCannotStart();
    void finishedDownloadsRemoved();

private:
    // an updater whose question is answered OK; it records what the dialog shows
    std::unique_ptr<TUpdaterNX> updater();

    LocalMirror m_mirror;
    Ed25519::KeyPair m_key;
    std::unique_ptr<QTemporaryDir> m_temp;
    QStringList m_errors;
    // m_infos and m_counts grow together, one entry each per progress report.
    QStringList m_infos;
    QStringList m_counts;
    // Whether the dialog's button was enabled when the last error was reported.
    bool m_buttonEnabledAtError = true;
};

void tst_TdlgUpgrade::initTestCase()
{
    keepRequestsOnLoopback();
    QVERIFY(m_mirror.isListening());
    m_key = Ed25519::generateKeyPair();
    // A raw Ed25519 public key is 32 bytes, the form PublicKey takes below.
    QCOMPARE(m_key.publicKey.size(), 32);
}

void tst_TdlgUpgrade::init()
{
    m_mirror.clear();
    m_errors.clear();
    m_infos.clear();
    m_counts.clear();
    m_buttonEnabledAtError = true;
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    // Each test downloads below its own fresh TEMP.
    qputenv("TEMP", QFile::encodeName(m_temp->path()));
}

void tst_TdlgUpgrade::cleanup()
{
    qunsetenv("TEMP");
    // plantedNames makes a test folder current; this moves away from it.
    QDir::setCurrent(QDir::tempPath());
}

std::unique_ptr<TUpdaterNX> tst_TdlgUpgrade::updater()
{
    auto checker = std::make_unique<TUpdaterNX>(
        ProgramInfo{QStringLiteral("2024.5.20.7"), QStringLiteral("Норвела ВИРДА")});
    // Only the local mirror is tried.
    checker->UpdateMirrorList = {m_mirror.baseUrl()};
    checker->Options = {uoUpdateIfPresent, uoShowEqualMessage, uoAntiCash};
    checker->PublicKey = m_key.publicKey;
    UpdateUi ui;
    ui.warning = [](const QString &text) { qWarning("warning: %s", qPrintable(text)); };
    ui.confirm = [](const QString &) { return true; };
    ui.information = [](const QString &text) { qWarning("information: %s", qPrintable(text)); };
    // The button is read at the moment of the error, so a test can tell it was disabled before the
    // message showed.
    ui.error = [this, checker = checker.get()](const QString &text) {
        m_errors.append(text);
        m_buttonEnabledAtError = checker->dialog()->Button1->isEnabled();
    };
    checker->setUi(ui);
    // The dialog exists only once the check opens it, so its progress signal is connected from
    // dialogOpened.
    connect(checker.get(), &TUpdaterNX::dialogOpened, this, [this](TdlgUpgrade *dialog) {
        connect(dialog, &TdlgUpgrade::progressShown, this,
                [this](const QString &info, const QString &count) {
                    m_infos.append(info);
                    m_counts.append(count);
                });
    });
    return checker;
}

void tst_TdlgUpgrade::dialog()
{
    auto checker = updater();
    TdlgUpgrade dialog(*checker);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Обновление программы"));
    QCOMPARE(dialog.InfoLabel->text(), QStringLiteral("InfoLabel"));
    QCOMPARE(dialog.Label1->text(), QStringLiteral("0/0"));
    QCOMPARE(dialog.Button1->text(), QStringLiteral("Обновить"));
    QVERIFY(dialog.Button1->isEnabled());
    // The count label shows received / total, the bar's maximum follows the total, and the info
    // label puts the text on a line after the state.
    dialog.OnProgress(512, 2048, QStringLiteral("Загрузка"), QStringLiteral("http://h/s.run"));
    QCOMPARE(dialog.Label1->text(), QStringLiteral("512 / 2048"));
    QCOMPARE(dialog.InfoLabel->text(), QStringLiteral("Загрузка: \nhttp://h/s.run"));
    QCOMPARE(dialog.ProgressBar1->maximum(), 2048);
    QCOMPARE(dialog.ProgressBar1->value(), 512);
    // An unknown size arrives as total 0 and shows as such.
    dialog.OnProgress(700, 0, QStringLiteral("Загрузка"), QString()); // size unknown
    QCOMPARE(dialog.Label1->text(), QStringLiteral("700 / 0"));
}

void tst_TdlgUpgrade::progressTexts_data()
{
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<bool>("redirected");
    QTest::newRow("known size") << false << false;
    QTest::newRow("unknown size") << true << false;
    QTest::newRow("redirected") << false << true;
}

void tst_TdlgUpgrade::progressTexts()
{
    QFETCH(bool, chunked);
    QFETCH(bool, redirected);
    TestRelease release;
    // Over 60000 bytes in pieces of 20000 gives four pieces with pauses between, so several
    // progress reports arrive while the download runs.
    release.installer = fakeInstaller() + QByteArray(60000, '#') + '\n';
    release.signingKey = m_key.privateKeyPem;
    release.installerResponse.chunked = chunked;
    release.installerResponse.pieceSize = 20000;
    // When redirected, publish leaves the setup name unserved; below it gets a 302 to the same
    // name under "files/".
    release.serveInstaller = !redirected;
    release.publish(m_mirror);
    const QString address = m_mirror.baseUrl() + release.setup;
    if (redirected) {
        LocalMirror::Response moved;
        moved.status = 302;
        moved.location = (m_mirror.baseUrl() + QStringLiteral("files/") + release.setup).toLatin1();
        m_mirror.serve(QStringLiteral("/upd/") + release.setup, moved);
        LocalMirror::Response file = release.installerResponse;
        file.body = release.installer;
        m_mirror.serve(QStringLiteral("/upd/files/") + release.setup, file);
    }

    auto checker = updater();
    QVERIFY(checker->CheckUpdate(true));
    QVERIFY(m_errors.isEmpty());
    QVERIFY(checker->installerStarted());

    const QString size = QString::number(release.installer.size());
    // A chunked response announces no length, so the total shown stays 0.
    const QString total = chunked ? QStringLiteral("0") : size;
    // Index of the first report whose state is `state`, or -1 when none is.
    auto shown = [this](const QString &state) {
        const auto found = std::find_if(m_infos.cbegin(), m_infos.cend(), [&state](const QString &info) {
            return info.startsWith(state + QStringLiteral(": \n"));
        });
        return found == m_infos.cend() ? -1 : int(found - m_infos.cbegin());
    };
    QVERIFY2(m_infos.first().startsWith(QStringLiteral("Поиск ресурса: \n")), qPrintable(m_infos.first()));
    // The first report is the resource lookup, so connecting must come after index 0.
    const int connecting = m_infos.indexOf(QStringLiteral("Соединение: \n") + address);
    const int sent = m_infos.indexOf(QStringLiteral("Отправка запроса: \n") + address);
    // The last type report belongs to the final response, since the 302 also carries a content
    // type.
    const int type = m_infos.lastIndexOf(QStringLiteral("Тип доступен: \napplication/octet-stream"));
    const int begin = shown(QStringLiteral("Начало загрузки"));
    const int downloading = shown(QStringLiteral("Загрузка"));
    // Each step must come after the one before; on failure the joined reports show the whole
    // order.
    QVERIFY2(0 < connecting && connecting < sent && sent < type && type < begin
                 && begin < downloading,
             qPrintable(m_infos.join(QLatin1String(" | "))));
    if (redirected)
        QVERIFY(m_infos.contains(QStringLiteral("Перенаправление: \n") + m_mirror.baseUrl()
                                 + QStringLiteral("files/") + release.setup));
    const QString installer = checker->dialog()->installerPath();
    QCOMPARE(QFileInfo(installer).fileName(), release.setup);
    // The installer's folder lies directly in TEMP.
    QCOMPARE(QFileInfo(QFileInfo(installer).absolutePath()).absolutePath(), m_temp->path());
    QCOMPARE(m_infos.last(),
             QStringLiteral("Завершение загрузки: \n") + QDir::toNativeSeparators(installer));
    // The begin report already counts some bytes against the total, such as "20000 / 0" when
    // chunked.
    QVERIFY2(QRegularExpression(QStringLiteral("^[1-9]\\d* / ") + total + QLatin1Char('$'))
                 .match(m_counts.at(begin)).hasMatch(),
             qPrintable(m_counts.at(begin)));
    QCOMPARE(m_counts.last(), size + QStringLiteral(" / ") + total);
    QVERIFY(!checker->dialog()->isVisible()); // closed after starting the installer
    QTRY_COMPARE(installerArguments(installer), QByteArray("/silent\n/NOCANCEL\n"));
}

void tst_TdlgUpgrade::failedDownload_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("installer missing on the mirror") << "missing";
    QTest::newRow("no setup in the version file") << "no setup";
    QTest::newRow("download folder cannot be written") << "folder cannot be written";
}

void tst_TdlgUpgrade::failedDownload()
{
    QFETCH(QString, kind);
    TestRelease release;
    release.installer = fakeInstaller();
    release.signingKey = m_key.privateKeyPem;
    // "missing" leaves the installer's name unserved, so its download gets 404.
    release.serveInstaller = kind != QLatin1String("missing");
    release.publish(m_mirror);
    // Replaces the published version file with one that names no setup.
    if (kind == QLatin1String("no setup"))
        m_mirror.serve(QStringLiteral("/upd/version.xml"),
                       "<update><version>2024.6.1.0</version></update>");
    auto checker = updater();
    if (kind == QLatin1String("folder cannot be written")) {
        // a folder inside a file: no rights make it writable
        const QString file = m_temp->filePath(QStringLiteral("a-file"));
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        // Nothing can be created under a path whose parent is a regular file.
        checker->MirrorDir = file + QStringLiteral("/folder");
    }
    QVERIFY(checker->CheckUpdate(true));
    QCOMPARE(m_errors, QStringList{QStringLiteral("Не удалось скачать файл обновлений.")});
    // The button was already disabled when the error showed.
    QVERIFY(!m_buttonEnabledAtError);
    QVERIFY(!checker->installerStarted());

    // the dialog stays with its button disabled; a click starts nothing
    TdlgUpgrade *dialog = checker->dialog();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(!dialog->Button1->isEnabled());
    const int requests = int(m_mirror.requests().size());
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    // No new request and no new error: the disabled button does nothing.
    QCOMPARE(m_mirror.requests().size(), requests);
    QCOMPARE(m_errors.size(), 1);
    // nothing downloaded is left behind, not even a partial file or its folder
    QVERIFY(QDir(m_temp->path()).entryList({QStringLiteral("virda-setup.run*")}).isEmpty());
    QCOMPARE(downloadFolders(m_temp->path()), QStringList());
    // Three: version.xml, release.manifest and release.manifest.sig.
    if (kind == QLatin1String("no setup"))
        QCOMPARE(requests, 3); // the version file and the signed description only
}

// Whatever is planted at the installer's name in the download folder, and whatever the working
// folder becomes meanwhile, the verified installer is written and started in a private folder
// of its own, and no planted file is written, made executable or started.
void tst_TdlgUpgrade::plantedNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file") << "link";
    QTest::newRow("link chain re-pointed during the download") << "chain";
    QTest::newRow("folder at the name") << "folder";
    QTest::newRow("relative TEMP, working folder changed during the download") << "relative";
}

void tst_TdlgUpgrade::plantedNames()
{
    QFETCH(QString, kind);
    TestRelease release;
    // Over 40000 bytes in pieces of 20000 keeps the download running across pauses, so
    // duringDownload acts while bytes are still arriving.
    release.installer = fakeInstaller() + QByteArray(40000, '#') + '\n';
    release.signingKey = m_key.privateKeyPem;
    release.installerResponse.pieceSize = 20000; // progress shows while the download runs
    release.publish(m_mirror);

    const QDir temp(m_temp->path());
    const QString victim = temp.filePath(QStringLiteral("victim.txt"));
    const QString evil = temp.filePath(QStringLiteral("evil.sh"));
    const QByteArray evilScript = "#!/bin/sh\ntouch \"" + QFile::encodeName(temp.filePath(
                                      QStringLiteral("evil-ran"))) + "\"\n";
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own file\n");
        QFile script(evil);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(evilScript);
    }
    // Owner read and write only, so any execute bit found later was added during the test.
    QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::setPermissions(evil, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString atName = temp.filePath(release.setup);
    const QString hop = temp.filePath(QStringLiteral("hop"));
    QString base = m_temp->path();
    std::function<void()> duringDownload = [] {};
    if (kind == QLatin1String("link")) {
        // A link at the installer's name pointing to the user's file.
        QVERIFY(QFile::link(victim, atName));
    } else if (kind == QLatin1String("chain")) {
        QVERIFY(QFile::link(victim, hop));
        // atName leads through hop to victim; hop is re-pointed to the script once downloading
        // starts.
        QVERIFY(QFile::link(hop, atName));
        duringDownload = [hop, evil] {
            QFile::remove(hop);
            QFile::link(evil, hop);
        };
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(temp.mkdir(release.setup));
    } else {
        QVERIFY(temp.mkpath(QStringLiteral("downloads")));
        QVERIFY(temp.mkpath(QStringLiteral("elsewhere/downloads")));
        QVERIFY(QDir::setCurrent(m_temp->path()));
        // TEMP becomes relative to the working folder, which moves to "elsewhere" mid-download;
        // the folder expected is the one TEMP named when the check began.
        qputenv("TEMP", "downloads");
        base = temp.filePath(QStringLiteral("downloads"));
        duringDownload = [temp] { QDir::setCurrent(temp.filePath(QStringLiteral("elsewhere"))); };
    }

    auto checker = updater();
    bool changed = false;
    // A second connection beside updater()'s own; `changed` makes the planted change happen once,
    // at the first download report.
    connect(checker.get(), &TUpdaterNX::dialogOpened, this, [&](TdlgUpgrade *dialog) {
        connect(dialog, &TdlgUpgrade::progressShown, this, [&](const QString &info) {
            if (!changed && info.startsWith(QStringLiteral("Загрузка"))) {
                changed = true;
                duringDownload();
            }
        });
    });
    QVERIFY(checker->CheckUpdate(true));
    QCOMPARE(m_errors, QStringList());
    QVERIFY(changed);
    QVERIFY(checker->installerStarted());

    const QString installer = checker->dialog()->installerPath();
    const QString folder = QFileInfo(installer).absolutePath();
    QCOMPARE(QFileInfo(folder).absolutePath(), base);
    QVERIFY(QFileInfo(folder).fileName().startsWith(QStringLiteral("virda-update-")));
    struct stat status;
    // lstat does not follow links, so a link posing as the folder fails here; the folder must be a
    // real directory with mode 0700.
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &status), 0);
    QVERIFY(S_ISDIR(status.st_mode));
    QCOMPARE(status.st_mode & 0777, 0700u);
    // The file holds exactly the verified bytes.
    QCOMPARE(readAll(installer), release.installer);
    QTRY_COMPARE(installerArguments(installer), QByteArray("/silent\n/NOCANCEL\n"));

    // what was planted is as it was
    QCOMPARE(readAll(victim), QByteArray("the user's own file\n"));
    QCOMPARE(readAll(evil), evilScript);
    QVERIFY(!QFileInfo(victim).isExecutable());
    QVERIFY(!QFileInfo(evil).isExecutable());
    // The planted script never ran.
    QVERIFY(!QFile::exists(temp.filePath(QStringLiteral("evil-ran"))));
    if (kind == QLatin1String("link") || kind == QLatin1String("chain"))
        QVERIFY(QFileInfo(atName).isSymLink());
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(atName).isEmpty());
    if (kind == QLatin1String("relative"))
        QCOMPARE(downloadFolders(temp.filePath(QStringLiteral("elsewhere/downloads"))),
                 QStringList());
}

// A mirror that sends more than was signed is cut off at the signed size, whether it announces
// its length or not; nothing is kept or started.
void tst_TdlgUpgrade::moreBytesThanSigned_data()
{
    QTest::addColumn<bool>("chunked");
    QTest::newRow("length announced") << false;
    QTest::newRow("length unknown") << true;
}

void tst_TdlgUpgrade::moreBytesThanSigned()
{
    QFETCH(bool, chunked);
    TestRelease release;
    release.installer = fakeInstaller();
    // 1 MiB more than signed, in 16 KiB pieces every 150 ms, would take about 9.6 s to arrive in
    // full.
    release.servedInstaller = fakeInstaller() + QByteArray(1 << 20, '#'); // never ends, nearly
    release.signingKey = m_key.privateKeyPem;
    release.installerResponse.chunked = chunked;
    release.installerResponse.pieceSize = 16 * 1024;
    release.publish(m_mirror);
    auto checker = updater();
    QVERIFY(checker->CheckUpdate(true));
    QCOMPARE(m_errors, QStringList{QStringLiteral("Файл обновления не совпадает с подписанным.")});
    QVERIFY(!checker->installerStarted());
    const qint64 sent = m_mirror.bodyBytesSent(QStringLiteral("/upd/") + release.setup);
    // 64 KiB is four pieces, framing included: the client stopped long before the mirror's end.
    QVERIFY2(sent <= 64 * 1024, qPrintable(QString::number(sent)));
    QCOMPARE(downloadFolders(m_temp->path()), QStringList());
}

// The whole download ends when the time for the signed size has run out, however slowly the
// bytes keep coming.
void tst_TdlgUpgrade::downloadTimeLimit()
{
    TestRelease release;
    release.installer = fakeInstaller() + QByteArray(100 * 1024, '#') + '\n';
    release.signingKey = m_key.privateKeyPem;
    release.installerResponse.pieceSize = 10 * 1024; // a piece each 150 ms: 1.5 s in all
    release.publish(m_mirror);
    auto checker = updater();
    // At this rate the signed size needs almost no time, which leaves a limit near the 300 ms
    // grace, far short of the 1.5 s delivery.
    checker->DownloadBytesPerSecond = 1000 * 1000 * 1000;
    checker->DownloadGraceMs = 300;
    QVERIFY(checker->CheckUpdate(true));
    QCOMPARE(m_errors, QStringList{QStringLiteral("Не удалось скачать файл обновлений.")});
    QVERIFY(!checker->installerStarted());
    // The mirror had not sent the whole file when the download was cut off.
    QVERIFY(m_mirror.bodyBytesSent(QStringLiteral("/upd/") + release.setup)
            < release.installer.size());
    QCOMPARE(downloadFolders(m_temp->path()), QStringList());
}

// A verified installer that the system cannot start is reported; the program does not end.
void tst_TdlgUpgrade::installerCannotStart()
{
    TestRelease release;
    release.installer = "not a program the system can start\n";
    release.signingKey = m_key.privateKeyPem;
    release.publish(m_mirror);
    auto checker = updater();
    QVERIFY(checker->CheckUpdate(true));
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().startsWith(
                 QStringLiteral("Не удалось запустить программу установки: ")),
             qPrintable(m_errors.first()));
    // The prefix is 42 characters, so more than 45 means at least four characters of reason
    // follow.
    QVERIFY(m_errors.first().size() > 45); // the system's reason follows
    QVERIFY(!checker->installerStarted());
    QVERIFY(!m_buttonEnabledAtError);
    // The dialog stays open with its message.
    QVERIFY(checker->dialog()->isVisible());
    QCOMPARE(downloadFolders(m_temp->path()), QStringList());
}

// A later start removes the folders of earlier downloads once nothing uses them, and nothing else.
void tst_TdlgUpgrade::finishedDownloadsRemoved()
{
    const QDir temp(m_temp->path());
    // inUse keeps its folder, and its lock, alive for the whole test.
    auto inUse = Internal::InstallerFolder::create(m_temp->path());
    auto done = Internal::InstallerFolder::create(m_temp->path());
    QVERIFY(inUse && done);
    QVERIFY(done->createFile(QStringLiteral("virda-setup.run")));
    QVERIFY(done->write(fakeInstaller()));
    QVERIFY(done->finishFile());
    const QString doneFolder = done->path();
    done.reset(); // its lock is let go: as when the installer has ended
    // a link and a folder that only look like download folders
    QVERIFY(temp.mkpath(QStringLiteral("kept/inside")));
    // A link named like a download folder, pointing at a folder with contents.
    QVERIFY(QFile::link(temp.filePath(QStringLiteral("kept")),
                        temp.filePath(QStringLiteral("virda-update-link"))));
    // A folder with the prefix that create did not make.
    QVERIFY(temp.mkpath(QStringLiteral("virda-update-nolock")));

    // The trailing "/." spells the same folder another way.
    Internal::removeFinishedDownloads(QStringLiteral("%1/.").arg(m_temp->path()));
    QVERIFY(!QFileInfo::exists(doneFolder));
    QVERIFY(QFileInfo(inUse->path()).isDir());
    // The link itself remains, and what it points at is untouched.
    QVERIFY(QFileInfo(temp.filePath(QStringLiteral("virda-update-link"))).isSymLink());
    QVERIFY(QFileInfo(temp.filePath(QStringLiteral("kept/inside"))).isDir());
    QVERIFY(QFileInfo(temp.filePath(QStringLiteral("virda-update-nolock"))).isDir());
}

QTEST_MAIN(tst_TdlgUpgrade)
#include "tst_tdlgupgrade.moc"
