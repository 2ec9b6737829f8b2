/*
 * Tests the update check at program start against a LocalMirror. Each case publishes a
 * TestRelease, runs the check with recorded or scripted dialogs and compares the questions, errors
 * and download folders left under TEMP. initTestCase points user settings into a temporary home
 * and stores m_key's public key there. init gives each test an empty mirror, a mirror list
 * pointing at it and a fresh TEMP folder. signedRelease runs runStartupUpdate over a table of
 * spoiled releases; the last three tests go through App::installUpdateCheck and the shell hook it
 * sets.
 */
#include "ModalDriver.h"
#include "TestDatabase.h"
#include "TestRelease.h"

#include "app/ProcessSetup.h"
#include "app/ShellHooks.h"
#include "app/Tdm.h"
#include "app/TfrmMain.h"
#include "app/UpdateCheck.h"
#include "platform/ui/SettingsStore.h"
#include "update/Ed25519.h"
#include "update/StartupUpdate.h"
#include "update/TdlgUpgrade.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QDateTime>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Update;

// The update check as the program starts: only a release signed with the program's key, whose
// installer matches the signed hash and whose signed version is newer, is started; the program
// then ends without logging in and without its main window.
class tst_StartupUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void signedRelease_data();
    void signedRelease();
    void unreachableMirrorGoesOn();
    void installerEndsTheProgram();
    void installerThatCannotStartGoesOn();

private:
    void useMirror(const QString &address);
    // what the installer started from the last download wrote
    QString installerArguments() const;

    // Holds the user-scope settings for the whole run.
    QTemporaryDir m_home;
    LocalMirror m_mirror;
    // Only this key's public half goes into the settings; m_otherKey signs the "another key" row.
    Ed25519::KeyPair m_key;
    Ed25519::KeyPair m_otherKey;
    // Replaced in each init, so every test sees a TEMP folder no earlier download touched.
    std::unique_ptr<QTemporaryDir> m_temp;
    // The settings section under which every update key of these tests is written.
    const QString m_section = QStringLiteral("Обновление");
};

void tst_StartupUpdate::initTestCase()
{
    // Before any request, so no environment proxy is used.
    keepRequestsOnLoopback();
    QVERIFY(m_home.isValid());
    // User-scope INI settings go to the temporary home rather than the user's own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    App::initialiseProcess();
    QVERIFY(m_mirror.isListening());
    m_key = Ed25519::generateKeyPair();
    m_otherKey = Ed25519::generateKeyPair();
    QVERIFY(!m_key.publicKey.isEmpty() && !m_otherKey.publicKey.isEmpty());
    // Release signatures are checked against this key, stored in base64.
    App::programSettings().writeString(m_section, QStringLiteral("UpdatePublicKey"),
                                       QString::fromLatin1(m_key.publicKey.toBase64()));
}

void tst_StartupUpdate::init()
{
    m_mirror.clear();
    // Reset each time because unreachableMirrorGoesOn points the list at a closed port.
    useMirror(m_mirror.baseUrl());
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    // Downloads go below TEMP, which the checks here inspect.
    qputenv("TEMP", QFile::encodeName(m_temp->path()));
}

void tst_StartupUpdate::cleanup()
{
    qunsetenv("TEMP");
    // Drops the check that installUpdateCheck hooked in, so a later test cannot run it by chance.
    App::shellHooks().checkForUpdates = {};
}

void tst_StartupUpdate::useMirror(const QString &address)
{
    App::programSettings().writeString(m_section, QStringLiteral("UpdateMirrorList"), address);
}

QString tst_StartupUpdate::installerArguments() const
{
    const QStringList folders = QDir(m_temp->path()).entryList({QStringLiteral("virda-update-*")},
                                                               QDir::Dirs);
    // No folder or several give an empty text, as does a record the installer has not yet written;
    // QTRY_COMPARE polls until it appears.
    if (folders.size() != 1)
        return QString();
    QFile record(QDir(m_temp->filePath(folders.first())).filePath(QStringLiteral("installer-args.txt")));
    return record.open(QIODevice::ReadOnly) ? QString::fromUtf8(record.readAll()) : QString();
}

void tst_StartupUpdate::signedRelease_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // empty: the installer is started
    const QString notConfirmed = QStringLiteral("Подпись файла обновления не подтверждена.");
    const QString noMatch = QStringLiteral("Файл обновления не совпадает с подписанным.");
    QTest::newRow("good signature") << "good" << "";
    QTest::newRow("bad signature") << "bad signature" << notConfirmed;
    QTest::newRow("no manifest") << "none" << notConfirmed;
    QTest::newRow("another key") << "another key" << notConfirmed;
    QTest::newRow("tampered installer") << "tampered" << noMatch;
    QTest::newRow("manifest of another installer") << "other name" << noMatch;
    // The signed version 2024.1.15.3 is older than the running 2024.5.20.7, though the version
    // file claims 2099.1.1.1.
    QTest::newRow("old signed installer, higher unsigned version")
        << "replay" << QStringLiteral("Предложенная версия не новее установленной.");
    QTest::newRow("manifest without size and date") << "old format" << notConfirmed;
    // 400 days is past the default limit of 365 that the message names; the next row raises the
    // limit to 500 so the same age passes.
    const QDate longAgo = QDateTime::currentDateTimeUtc().date().addDays(-400);
    QTest::newRow("signed more than a year ago")
        << "long ago"
        << QStringLiteral("Версия 2024.6.1.0 подписана %1, более 365 дн. назад: такое обновление "
                          "не предлагается.")
               .arg(longAgo.toString(QStringLiteral("dd.MM.yyyy")));
    QTest::newRow("signed 400 days ago, 500 allowed") << "allowed" << "";
}

void tst_StartupUpdate::signedRelease()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);

    TestRelease release;
    release.installer = fakeInstaller();
    // "none" publishes no manifest or signature at all; "another key" signs with a key the
    // settings do not hold.
    release.signingKey = kind == QLatin1String("another key") ? m_otherKey.privateKeyPem
                         : kind == QLatin1String("none")      ? QByteArray()
                                                              : m_key.privateKeyPem;
    release.garbleSignature = kind == QLatin1String("bad signature");
    // The served file differs from the signed hash while the manifest itself stays valid.
    if (kind == QLatin1String("tampered"))
        release.servedInstaller = fakeInstaller() + "rm -rf \"$HOME/nothing-here\"\n";
    // The manifest names another installer than the version file, which publish still serves under
    // the version file's name.
    if (kind == QLatin1String("other name"))
        release.signedSetup = QStringLiteral("virda-setup-old.run");
    release.withoutSizeAndDate = kind == QLatin1String("old format");
    if (kind == QLatin1String("long ago") || kind == QLatin1String("allowed"))
        release.signedOn = QDateTime::currentDateTimeUtc().date().addDays(-400);
    // Written empty in every other row, so the limit of the "allowed" row does not carry over.
    App::programSettings().writeString(m_section, QStringLiteral("UpdateMaxReleaseAgeDays"),
                                       kind == QLatin1String("allowed") ? QStringLiteral("500")
                                                                        : QString());
    if (kind == QLatin1String("replay")) {
        // a genuine, older release under a version file that someone raised
        release.signedVersion = QStringLiteral("2024.1.15.3");
        release.xmlVersion = QStringLiteral("2099.1.1.1");
    }
    release.publish(m_mirror);

    QStringList questions;
    QStringList errors;
    bool buttonEnabled = true;
    UpdateUi ui;
    ui.warning = [](const QString &text) { qWarning("warning: %s", qPrintable(text)); };
    // Agrees to every offer and records its text.
    ui.confirm = [&questions](const QString &text) {
        questions.append(text);
        return true;
    };
    ui.error = [&](const QString &text) {
        errors.append(text);
        // the user reads the message, then closes the dialog: start-up goes on
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<TdlgUpgrade *>(widget)) {
                buttonEnabled = dialog->Button1->isEnabled();
                // Closing on the next turn of the event loop lets the error callback return before
                // the dialog goes.
                QTimer::singleShot(0, dialog, &QWidget::close);
            }
        }
    };
    ui.information = ui.warning;

    // 2024.5.20.7 stands as the installed version.
    const bool ended = runStartupUpdate(App::programSettings(),
                                        {QStringLiteral("2024.5.20.7"), QStringLiteral("Норвела ВИРДА")},
                                        true, &ui);
    // only a release that passes every check of its signed description is offered; the
    // installer's hash can be checked only once it has been downloaded
    const bool offered = message.isEmpty() || kind == QLatin1String("tampered");
    // The question names the signed version, not the one in the version file.
    QCOMPARE(questions, offered ? QStringList{QStringLiteral(
                                      "На сайте %1 доступна новая версия %2.\nЗагрузить и "
                                      "установить новую версию?")
                                                  .arg(m_mirror.baseUrl(), release.signedVersion)}
                                : QStringList());
    // The check reports the program's end only when the installer was started.
    QCOMPARE(ended, message.isEmpty());
    QCOMPARE(errors, message.isEmpty() ? QStringList() : QStringList{message});
    const QStringList folders = QDir(m_temp->path()).entryList({QStringLiteral("virda-update-*")},
                                                               QDir::Dirs);
    // Nothing is ever written straight into TEMP under the installer's name.
    QVERIFY(!QFileInfo::exists(m_temp->filePath(release.setup)));
    if (message.isEmpty()) {
        QCOMPARE(folders.size(), 1);
        // The installer sits in the single private folder and was made executable before it ran.
        QVERIFY(QFileInfo(m_temp->filePath(folders.first() + QLatin1Char('/') + release.setup))
                    .isExecutable());
        QTRY_COMPARE(installerArguments(), QStringLiteral("/silent\n/NOCANCEL\n"));
    } else {
        // Only the tampered row is offered and still fails; its button stayed disabled at the
        // error.
        if (offered)
            QVERIFY(!buttonEnabled);
        QCOMPARE(folders, QStringList()); // nothing unchecked is left to run
    }
}

void tst_StartupUpdate::unreachableMirrorGoesOn()
{
    // A port with no listener makes the connection fail at once.
    useMirror(QStringLiteral("http://127.0.0.1:%1/upd/").arg(closedLoopbackPort()));
    App::installUpdateCheck();
    QString warning;
    whenModal<QMessageBox>(this, [&warning](QMessageBox *box) {
        warning = box->text();
        box->accept();
    });
    // The warning is shown and answered, and start-up goes on.
    QCOMPARE(App::shellHooks().checkForUpdates(true), App::StartupStep::GoOn);
    QCOMPARE(warning, QStringLiteral("Сервер обновлений \"127.0.0.1\" недоступен!"));
}

// The whole start: the data module runs the check, the user agrees, the verified installer is
// started with "/silent /NOCANCEL" and the data module does not log in, so no main window opens.
void tst_StartupUpdate::installerEndsTheProgram()
{
    TestDatabase database;
    QVERIFY(database.isValid());
    TestRelease release;
    release.installer = fakeInstaller();
    release.signingKey = m_key.privateKeyPem;
    release.xmlVersion = release.signedVersion = QStringLiteral("9999.1.1.1"); // newer than any build
    release.publish(m_mirror);

    App::installUpdateCheck();
    QString question;
    whenModal<QMessageBox>(this, [&question](QMessageBox *box) {
        question = box->text();
        // Agreeing starts the download and, after verification, the installer.
        box->button(QMessageBox::Ok)->click();
    });
    App::Tdm dm(database.settings());
    App::LoginUi login;
    login.prompt = [](Db::LoginData &) {
        qWarning("the login dialog opened");
        return false;
    };
    login.showFailure = [](const QString &text) { qWarning("box: %s", qPrintable(text)); };
    // create returning false is how the program ends without logging in; the prompt would only
    // warn if it ever opened.
    QVERIFY(!dm.create(login));
    QVERIFY(question.contains(QStringLiteral("доступна новая версия 9999.1.1.1")));
    QVERIFY(!dm.db.isConnected());
    QTRY_COMPARE(installerArguments(), QStringLiteral("/silent\n/NOCANCEL\n"));
    // No main window exists and nothing is left on screen.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        QVERIFY(!qobject_cast<App::TfrmMain *>(widget));
        QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
    }
}

// The verified installer cannot be started (here: it is no program the system knows): the
// program says so and goes on to log in instead of ending silently.
void tst_StartupUpdate::installerThatCannotStartGoesOn()
{
    TestDatabase database;
    QVERIFY(database.isValid());
    TestRelease release;
    // It verifies like any release but cannot be executed.
    release.installer = "not a program\n";
    release.signingKey = m_key.privateKeyPem;
    release.xmlVersion = release.signedVersion = QStringLiteral("9999.1.1.1");
    release.publish(m_mirror);

    App::installUpdateCheck();
    QString failure;
    whenModal<QMessageBox>(this, [this, &failure](QMessageBox *box) {
        box->button(QMessageBox::Ok)->click(); // the question
        // Set only after the question is answered, so this handler meets the error box, not the
        // question.
        whenModal<QMessageBox>(this, [&failure](QMessageBox *error) {
            failure = error->text();
            error->accept();
            // the user closes the download dialog after reading the message
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<TdlgUpgrade *>(widget))
                    QTimer::singleShot(0, dialog, &QWidget::close);
            }
        });
    });
    App::Tdm dm(database.settings());
    App::LoginUi login;
    login.prompt = [](Db::LoginData &) { return false; };
    login.showFailure = [](const QString &text) { qWarning("box: %s", qPrintable(text)); };
    // the test database's stored login opens it without a dialog: start-up went on to the end
    QVERIFY(dm.create(login));
    QVERIFY(dm.db.isConnected());
    QVERIFY2(failure.startsWith(QStringLiteral("Не удалось запустить программу установки: ")),
             qPrintable(failure));
    // The folder of the installer that could not start is removed.
    QVERIFY(QDir(m_temp->path()).entryList({QStringLiteral("virda-update-*")}, QDir::Dirs).isEmpty());
}

QTEST_MAIN(tst_StartupUpdate)
#include "tst_startupupdate.moc"
