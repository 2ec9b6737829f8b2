#include "TestRelease.h"

#include "update/Ed25519.h"
#include "update/TUpdaterNX.h"
#include "update/TdlgUpgrade.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Update;

// The download dialog: its progress texts with a known and an unknown size and through a
// redirect, the failure message with the button that stays disabled, and the download folder.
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

private:
    // an updater whose question is answered OK; it records what the dialog shows
    std::unique_ptr<TUpdaterNX> updater();

    LocalMirror m_mirror;
    Ed25519::KeyPair m_key;
    std::unique_ptr<QTemporaryDir> m_temp;
    QStringList m_errors;
    QStringList m_infos;
    QStringList m_counts;
    bool m_buttonEnabledAtError = true;
};

void tst_TdlgUpgrade::initTestCase()
{
    keepRequestsOnLoopback();
    QVERIFY(m_mirror.isListening());
    m_key = Ed25519::generateKeyPair();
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
    qputenv("TEMP", QFile::encodeName(m_temp->path()));
}

void tst_TdlgUpgrade::cleanup()
{
    qunsetenv("TEMP");
}

std::unique_ptr<TUpdaterNX> tst_TdlgUpgrade::updater()
{
    auto checker = std::make_unique<TUpdaterNX>(
        ProgramInfo{QStringLiteral("2024.5.20.7"), QStringLiteral("Норвела ВИРДА")});
    checker->UpdateMirrorList = {m_mirror.baseUrl()};
    checker->Options = {uoUpdateIfPresent, uoShowEqualMessage, uoAntiCash};
    checker->PublicKey = m_key.publicKey;
    UpdateUi ui;
    ui.warning = [](const QString &text) { qWarning("warning: %s", qPrintable(text)); };
    ui.confirm = [](const QString &) { return true; };
    ui.information = [](const QString &text) { qWarning("information: %s", qPrintable(text)); };
    ui.error = [this, checker = checker.get()](const QString &text) {
        m_errors.append(text);
        m_buttonEnabledAtError = checker->dialog()->Button1->isEnabled();
    };
    checker->setUi(ui);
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
    dialog.OnProgress(512, 2048, QStringLiteral("Загрузка"), QStringLiteral("http://h/s.run"));
    QCOMPARE(dialog.Label1->text(), QStringLiteral("512 / 2048"));
    QCOMPARE(dialog.InfoLabel->text(), QStringLiteral("Загрузка: \nhttp://h/s.run"));
    QCOMPARE(dialog.ProgressBar1->maximum(), 2048);
    QCOMPARE(dialog.ProgressBar1->value(), 512);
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
    release.installer = fakeInstaller() + QByteArray(60000, '#') + '\n';
    release.signingKey = m_key.privateKeyPem;
    release.installerResponse.chunked = chunked;
    release.installerResponse.pieceSize = 20000;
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
    const QString total = chunked ? QStringLiteral("0") : size;
    auto shown = [this](const QString &state) {
        const auto found = std::find_if(m_infos.cbegin(), m_infos.cend(), [&state](const QString &info) {
            return info.startsWith(state + QStringLiteral(": \n"));
        });
        return found == m_infos.cend() ? -1 : int(found - m_infos.cbegin());
    };
    QVERIFY2(m_infos.first().startsWith(QStringLiteral("Поиск ресурса: \n")), qPrintable(m_infos.first()));
    const int connecting = m_infos.indexOf(QStringLiteral("Соединение: \n") + address);
    const int sent = m_infos.indexOf(QStringLiteral("Отправка запроса: \n") + address);
    const int type = m_infos.lastIndexOf(QStringLiteral("Тип доступен: \napplication/octet-stream"));
    const int begin = shown(QStringLiteral("Начало загрузки"));
    const int downloading = shown(QStringLiteral("Загрузка"));
    QVERIFY2(0 < connecting && connecting < sent && sent < type && type < begin
                 && begin < downloading,
             qPrintable(m_infos.join(QLatin1String(" | "))));
    if (redirected)
        QVERIFY(m_infos.contains(QStringLiteral("Перенаправление: \n") + m_mirror.baseUrl()
                                 + QStringLiteral("files/") + release.setup));
    QCOMPARE(m_infos.last(),
             QStringLiteral("Завершение загрузки: \n")
                 + QDir::toNativeSeparators(m_temp->filePath(release.setup)));
    QVERIFY2(QRegularExpression(QStringLiteral("^[1-9]\\d* / ") + total + QLatin1Char('$'))
                 .match(m_counts.at(begin)).hasMatch(),
             qPrintable(m_counts.at(begin)));
    QCOMPARE(m_counts.last(), size + QStringLiteral(" / ") + total);
    QVERIFY(!checker->dialog()->isVisible()); // closed after starting the installer
    QTRY_VERIFY(QFile::exists(m_temp->filePath(QStringLiteral("installer-args.txt"))));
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
    release.serveInstaller = kind != QLatin1String("missing");
    release.publish(m_mirror);
    if (kind == QLatin1String("no setup"))
        m_mirror.serve(QStringLiteral("/upd/version.xml"),
                       "<update><version>2024.6.1.0</version></update>");
    auto checker = updater();
    if (kind == QLatin1String("folder cannot be written")) {
        // a folder inside a file: no rights make it writable
        const QString file = m_temp->filePath(QStringLiteral("a-file"));
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        checker->MirrorDir = file + QStringLiteral("/folder");
    }
    QVERIFY(checker->CheckUpdate(true));
    QCOMPARE(m_errors, QStringList{QStringLiteral("Не удалось скачать файл обновлений.")});
    QVERIFY(!m_buttonEnabledAtError);
    QVERIFY(!checker->installerStarted());

    // the dialog stays with its button disabled; a click starts nothing
    TdlgUpgrade *dialog = checker->dialog();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(!dialog->Button1->isEnabled());
    const int requests = int(m_mirror.requests().size());
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    QCOMPARE(m_mirror.requests().size(), requests);
    QCOMPARE(m_errors.size(), 1);
    // nothing downloaded is left behind, not even a partial file
    QVERIFY(QDir(m_temp->path()).entryList({QStringLiteral("virda-setup.run*")}).isEmpty());
    if (kind == QLatin1String("no setup"))
        QCOMPARE(requests, 1); // the version file only
}

QTEST_MAIN(tst_TdlgUpgrade)
#include "tst_tdlgupgrade.moc"
