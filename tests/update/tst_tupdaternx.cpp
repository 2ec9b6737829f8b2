/*
 * Tests the update checker TUpdaterNX against a local HTTP mirror on loopback. The cases cover
 * reading and comparing version texts, each outcome of the version file, the anti-cache query,
 * size limits on answers, unreachable, silent and TLS mirrors, a missing mirror address, and the
 * update settings kept in a settings store. Each case builds a fresh checker through updater(),
 * which points it at one mirror and hands it the test key's public half. updater() also routes the
 * warning, confirm, information and error boxes into member lists, so the cases assert on the
 * texts shown. initTestCase() must run first: it moves QSettings into a temporary home and makes
 * the key pair that publishSignedRelease() signs with, while init() empties the mirror and the
 * lists before every case.
 */
#include "TestRelease.h"

#include "platform/ui/SettingsStore.h"
#include "update/Ed25519.h"
#include "update/TUpdaterNX.h"
#include "update/UpdateError.h"
#include "update/UpdateSettings.h"

#include <QSettings>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace Update;

// Registers the optional version type with Qt's meta-type system so QFETCH can carry it as the
// expected column of the stringToLongVersion table.
Q_DECLARE_METATYPE(std::optional<LongVersion>)

namespace {

// The running program's version that every check compares against: the "equal" rows repeat it and
// the plain comparison rows are judged against it.
const QString ownVersion = QStringLiteral("2024.5.20.7");

// Builds an expected parse result that holds a value, so table rows can write version(1, 2, 3, 3)
// instead of spelling out the struct.
std::optional<LongVersion> version(quint64 a, quint64 b, quint64 c, quint64 d)
{
    return LongVersion{{a, b, c, d}};
}

// Wraps a version text and a setup name in a minimal version file; the default setup is a bare
// file name, and the malformed rows pass paths in its place.
QByteArray xmlFile(const QByteArray &version, const QByteArray &setup = "virda-setup.run")
{
    return "<?xml version=\"1.0\"?>\n<update><version>" + version + "</version><setup>" + setup
           + "</setup></update>";
}

} // namespace

// The version check: reading version texts, the version file's cases on a local mirror, a
// mirror that cannot be reached or never answers, and the mirror settings.
class tst_TUpdaterNX : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void stringToLongVersion_data();
    void stringToLongVersion();
    void plainNumberComparison_data();
    void plainNumberComparison();
    void versionFile_data();
    void versionFile();
    void antiCacheQuery();
    void oversizeAnswers_data();
    void oversizeAnswers();
    void unreachableMirror();
    void silentMirrorTimesOut();
    void httpsMirrorIsHonoured();
    void noMirrorAddress();
    void settings();

private:
    // Returns a new checker bound to one mirror URL, with its UI callbacks writing into the member
    // lists below.
    std::unique_ptr<TUpdaterNX> updater(const QString &mirror);
    // a signed release 2024.6.1.0 of "virda-setup.run" beside whatever version file a case serves
    void publishSignedRelease();

    // Temporary folder that holds this run's INI settings; it is removed together with the test
    // object.
    QTemporaryDir m_home;
    // Generated once per run: its private PEM signs each published release and its public half is
    // given to each checker, so those signatures verify.
    Ed25519::KeyPair m_key;
    // Loopback HTTP server whose served files, requests, connection starts and bytes sent are what
    // the cases assert on.
    LocalMirror m_mirror;
    // Texts passed to the warning, confirm and information callbacks, in order; init() empties all
    // three lists.
    QStringList m_warnings;
    QStringList m_questions;
    QStringList m_informations;
};

void tst_TUpdaterNX::initTestCase()
{
    keepRequestsOnLoopback();
    QVERIFY(m_home.isValid());
    // Redirects user-scope INI settings into the temporary home, so the writes in settings() never
    // touch the real user's configuration.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    QVERIFY(m_mirror.isListening());
    m_key = Ed25519::generateKeyPair();
    // An Ed25519 public key is 32 bytes, the same length settings() expects of a stored key.
    QCOMPARE(m_key.publicKey.size(), 32);
}

void tst_TUpdaterNX::init()
{
    // The mirror is emptied and set back to answering before each case, because
    // silentMirrorTimesOut switches silence on and other cases depend on serving only their own
    // files.
    m_mirror.clear();
    m_mirror.setSilent(false);
    m_warnings.clear();
    m_questions.clear();
    m_informations.clear();
}

std::unique_ptr<TUpdaterNX> tst_TUpdaterNX::updater(const QString &mirror)
{
    auto result = std::make_unique<TUpdaterNX>(ProgramInfo{ownVersion, QStringLiteral("Норвела ВИРДА")});
    result->UpdateMirrorList = {mirror};
    // These options hold for every case unless a case changes them; antiCacheQuery drops all but
    // uoUpdateIfPresent to show the query disappearing.
    result->Options = {uoUpdateIfPresent, uoShowEqualMessage, uoAntiCash};
    result->PublicKey = m_key.publicKey;
    UpdateUi ui;
    ui.warning = [this](const QString &text) { m_warnings.append(text); };
    ui.confirm = [this](const QString &text) {
        m_questions.append(text);
        return false; // declined: no download here
    };
    ui.information = [this](const QString &text) { m_informations.append(text); };
    // By default error boxes only reach the test log; oversizeAnswers swaps in a callback that
    // collects them.
    ui.error = [](const QString &text) { qWarning("error box: %s", qPrintable(text)); };
    result->setUi(ui);
    return result;
}

void tst_TUpdaterNX::publishSignedRelease()
{
    TestRelease release;
    release.installer = fakeInstaller();
    release.signingKey = m_key.privateKeyPem;
    // Only the signed description is served, not the installer; the declining confirm callback
    // means no case tries to fetch it.
    release.serveInstaller = false;
    release.publish(m_mirror);
}

void tst_TUpdaterNX::stringToLongVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<LongVersion>>("expected");
    QTest::newRow("four parts") << "2024.5.20.7" << version(2024, 5, 20, 7);
    QTest::newRow("three parts repeat the last") << "1.2.3" << version(1, 2, 3, 3);
    QTest::newRow("two parts") << "1.2" << version(1, 2, 2, 2);
    QTest::newRow("one part") << "2025" << version(2025, 2025, 2025, 2025);
    QTest::newRow("commas") << "2024,5,20,7" << version(2024, 5, 20, 7);
    QTest::newRow("empty part") << "2024..20.7" << version(2024, 0, 20, 7);
    QTest::newRow("empty first part") << ".5" << version(0, 5, 5, 5);
    QTest::newRow("empty text") << "" << version(0, 0, 0, 0);
    QTest::newRow("trailing separator") << "1.2.3." << version(1, 2, 3, 0);
    QTest::newRow("fifth part ignored") << "1.2.3.4.5" << version(1, 2, 3, 4);
    QTest::newRow("spaces around parts") << " 2024 . 5" << version(2024, 5, 5, 5);
    QTest::newRow("above 32767") << "40000.65535.70000.1" << version(40000, 65535, 70000, 1);
    QTest::newRow("letter") << "2024.x.1.1" << std::optional<LongVersion>();
    QTest::newRow("letter in the last part") << "2024.5.20.7b" << std::optional<LongVersion>();
    QTest::newRow("sign") << "-1.2" << std::optional<LongVersion>();
    QTest::newRow("hexadecimal") << "$7E8.1" << std::optional<LongVersion>();
    QTest::newRow("comma inside a dotted part") << "1,2.3" << std::optional<LongVersion>();
    QTest::newRow("too large") << "99999999999999999999999.1" << std::optional<LongVersion>();
}

void tst_TUpdaterNX::stringToLongVersion()
{
    QFETCH(QString, text);
    QFETCH(std::optional<LongVersion>, expected);
    const std::optional<LongVersion> actual = TUpdaterNX::StringToLongVersion(text);
    // Presence is compared first, so an empty result is never dereferenced; the parts are compared
    // only when a value is expected.
    QCOMPARE(actual.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(actual->parts, expected->parts);
}

// The rows show left-to-right part comparison: "2024" expands to 2024.2024.2024.2024, whose second
// part 2024 beats 5, so it counts as newer, and parts of 40000 or 65543 keep their full value.
void tst_TUpdaterNX::plainNumberComparison_data()
{
    QTest::addColumn<QString>("remote");
    QTest::addColumn<bool>("newer");
    QTest::newRow("higher day, lower build") << "2024.5.21.0" << true;
    QTest::newRow("equal") << "2024.5.20.7" << false;
    QTest::newRow("higher build") << "2024.5.20.8" << true;
    QTest::newRow("earlier month") << "2024.4.30.99" << false;
    QTest::newRow("bare next year") << "2025" << true;
    QTest::newRow("bare same year") << "2024" << true; // 2024.2024.2024.2024
    QTest::newRow("bare earlier year") << "2023" << false;
    QTest::newRow("part above 32767") << "2024.5.20.40000" << true;
    QTest::newRow("part above 65535") << "2024.5.20.65543" << true;
}

void tst_TUpdaterNX::plainNumberComparison()
{
    QFETCH(QString, remote);
    QFETCH(bool, newer);
    // Every row's text parses, so both optionals hold values when dereferenced.
    QCOMPARE(*TUpdaterNX::StringToLongVersion(remote) > *TUpdaterNX::StringToLongVersion(ownVersion),
             newer);
}

// Per row: HTTP status, body, the quiet flag given to CheckUpdate, whether it reports a newer
// version, which warning is expected and any information text. The first version element counts
// whatever the root is called, so the later 1.0 is ignored. "2024,5,20,7" matches the own version
// in numbers yet shows no information text, and any setup with a folder, drive or absolute path
// makes the file malformed.
void tst_TUpdaterNX::versionFile_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("quietWhenEqual");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QString>("warning");     // "unavailable", "malformed" or empty
    QTest::addColumn<QString>("information"); // shown text or empty

    const QString newest = QStringLiteral("У вас самая новая версия. Обновление не требуется.");
    QTest::newRow("newer") << 200 << xmlFile("2024.5.21.1") << true << true << "" << "";
    QTest::newRow("equal, quiet") << 200 << xmlFile("2024.5.20.7") << true << false << ""
                                  << "";
    QTest::newRow("equal, said") << 200 << xmlFile("2024.5.20.7") << false << false << ""
                                 << newest;
    QTest::newRow("equal numbers, other text")
        << 200 << xmlFile("2024,5,20,7") << false << false << "" << "";
    QTest::newRow("older") << 200 << xmlFile("2024.5.19.9") << false << false << "" << "";
    QTest::newRow("one number") << 200 << xmlFile("2025") << true << true << "" << "";
    QTest::newRow("commas") << 200 << xmlFile("2024,6,1,0") << true << true << "" << "";
    QTest::newRow("no setup") << 200
                              << QByteArray("<update><version>2024.6.1.0</version></update>")
                              << true << true << "" << "";
    QTest::newRow("other root, other elements")
        << 200
        << QByteArray("<x a='1'><news>later</news><version>2024.6.1.0</version>"
                      "<setup>virda-setup.run</setup><version>1.0</version></x>")
        << true << true << "" << "";
    QTest::newRow("no version") << 200 << QByteArray("<update><setup>s.run</setup></update>")
                                << true << false << "" << "";
    QTest::newRow("malformed") << 200 << QByteArray("<update><version>2025</version>") << true
                               << false << "malformed" << "";
    QTest::newRow("not XML") << 200 << QByteArray("<html><body>Moved</html>") << true << false
                             << "malformed" << "";
    QTest::newRow("empty") << 200 << QByteArray() << true << false << "unavailable" << "";
    QTest::newRow("not found") << 404 << QByteArray("<update/>") << true << false << "unavailable"
                               << "";
    QTest::newRow("non-numeric") << 200 << xmlFile("2024.6.x.1") << true << false
                                 << "malformed" << "";
    QTest::newRow("setup up a folder") << 200 << xmlFile("2025", "../x") << true << false
                                       << "malformed" << "";
    QTest::newRow("setup absolute") << 200 << xmlFile("2025", "/tmp/x") << true << false
                                    << "malformed" << "";
    QTest::newRow("setup with a drive") << 200 << xmlFile("2025", "C:\\x") << true << false
                                        << "malformed" << "";
    QTest::newRow("setup in a folder") << 200 << xmlFile("2025", "sub/x.run") << true
                                       << false << "malformed" << "";
}

void tst_TUpdaterNX::versionFile()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, quietWhenEqual);
    QFETCH(bool, newer);
    QFETCH(QString, warning);
    QFETCH(QString, information);

    LocalMirror::Response response;
    response.status = status;
    response.body = body;
    response.contentType = "text/xml";
    // The signed release is published in every row so that the newer rows can go on to fetch the
    // signed description; the others never ask for it.
    publishSignedRelease();
    m_mirror.serve(QStringLiteral("/upd/version.xml"), response);
    auto checker = updater(m_mirror.baseUrl());
    QCOMPARE(checker->CheckUpdate(quietWhenEqual), newer);

    QStringList expectedWarnings;
    // The unavailable warning names only the host, while the malformed warning names the full
    // version file URL, including the mirror's run-time port.
    if (warning == QLatin1String("unavailable"))
        expectedWarnings << QStringLiteral("Сервер обновлений \"127.0.0.1\" недоступен!");
    else if (warning == QLatin1String("malformed"))
        expectedWarnings << QStringLiteral("Неверная структура XML-файла версии http://127.0.0.1:%1/upd/version.xml")
                                .arg(m_mirror.port());
    QCOMPARE(m_warnings, expectedWarnings);
    QCOMPARE(m_informations, information.isEmpty() ? QStringList() : QStringList{information});
    // the question quotes the signed version, whatever the version file says
    QCOMPARE(m_questions, newer ? QStringList{QStringLiteral("На сайте %1 доступна новая версия "
                                                             "2024.6.1.0.\nЗагрузить и установить "
                                                             "новую версию?")
                                                  .arg(m_mirror.baseUrl())}
                                : QStringList());
    QVERIFY(!checker->dialog()); // declined: nothing downloaded
    // the signed description is asked for only when the version file names a newer version
    QCOMPARE(m_mirror.requests().size(), newer ? 3 : 1);
}

// Two checks in a row: with uoAntiCash each of the three requests carries a cashid query of 1 to 9
// digits; without it the same three paths go out bare, six requests in all.
void tst_TUpdaterNX::antiCacheQuery()
{
    publishSignedRelease();
    auto checker = updater(m_mirror.baseUrl());
    // CheckUpdate returns true here even though the confirm callback declines.
    QVERIFY(checker->CheckUpdate(true));
    QCOMPARE(m_questions, QStringList{QStringLiteral("На сайте %1 доступна новая версия 2024.6.1.0.\n"
                                                     "Загрузить и установить новую версию?")
                                          .arg(m_mirror.baseUrl())});
    checker->Options = {uoUpdateIfPresent};
    QVERIFY(checker->CheckUpdate(true));
    const QStringList requests = m_mirror.requests();
    QCOMPARE(requests.size(), 6);
    static const QRegularExpression cacheQuery(
        QStringLiteral("^/upd/(version\\.xml|release\\.manifest|release\\.manifest\\.sig)"
                       "\\?cashid=\\d{1,9}$"));
    // Only the first check's three requests must carry the query; the second check's three are
    // compared exactly below.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(cacheQuery.match(requests.at(i)).hasMatch(), qPrintable(requests.at(i)));
    QCOMPARE(requests.mid(3), (QStringList{QStringLiteral("/upd/version.xml"),
                                           QStringLiteral("/upd/release.manifest"),
                                           QStringLiteral("/upd/release.manifest.sig")}));
}

// A version file, manifest or signature beyond its size limit is refused without being read
// whole, whether its length is announced or not.
void tst_TUpdaterNX::oversizeAnswers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("error");
    const QString malformed = QStringLiteral("malformed");
    const QString notConfirmed = QStringLiteral("Подпись файла обновления не подтверждена.");
    // An oversized version file gives the malformed warning and no error; an oversized manifest or
    // signature gives the unconfirmed-signature error and no warning. The sizes are 1 << 20 =
    // 1048576 bytes and 2048 bytes for the signature.
    QTest::newRow("1 MB version file, length announced")
        << "/upd/version.xml" << (1 << 20) << false << malformed << "";
    QTest::newRow("1 MB version file, length unknown")
        << "/upd/version.xml" << (1 << 20) << true << malformed << "";
    QTest::newRow("1 MB manifest") << "/upd/release.manifest" << (1 << 20) << true << ""
                                   << notConfirmed;
    QTest::newRow("2 KiB signature") << "/upd/release.manifest.sig" << 2048 << false << ""
                                     << notConfirmed;
}

void tst_TUpdaterNX::oversizeAnswers()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    QFETCH(bool, chunked);
    QFETCH(QString, warning);
    QFETCH(QString, error);
    publishSignedRelease();
    LocalMirror::Response response;
    // a valid start, then more of the same: only its length is wrong
    response.body = path.endsWith(QLatin1String(".xml"))
                        ? xmlFile("2024.6.1.0") + "<!--" + QByteArray(size, ' ') + "-->"
                        : QByteArray(size, 'A');
    response.chunked = chunked;
    // Sending in 16 KiB pieces lets the mirror count how much actually went out before the checker
    // stopped reading.
    response.pieceSize = 16 * 1024;
    m_mirror.serve(path, response);
    QStringList errors;
    auto checker = updater(m_mirror.baseUrl());
    // Copies the callbacks already set, so warnings and questions still reach the member lists and
    // only the error box is replaced.
    UpdateUi ui = checker->ui();
    ui.error = [&errors](const QString &text) { errors.append(text); };
    checker->setUi(ui);
    QVERIFY(!checker->CheckUpdate(true));
    QCOMPARE(m_warnings, warning.isEmpty() ? QStringList()
                                           : QStringList{QStringLiteral(
                                                 "Неверная структура XML-файла версии "
                                                 "http://127.0.0.1:%1/upd/version.xml")
                                                             .arg(m_mirror.port())});
    QCOMPARE(errors, error.isEmpty() ? QStringList() : QStringList{error});
    QVERIFY(m_questions.isEmpty());
    // At most 128 * 1024 = 131072 bytes of a 1 MB body may have been sent, showing the answer was
    // cut off and not read whole.
    QVERIFY2(m_mirror.bodyBytesSent(path) <= 128 * 1024,
             qPrintable(QString::number(m_mirror.bodyBytesSent(path))));
}

void tst_TUpdaterNX::unreachableMirror()
{
    // Nothing listens on this port, so the connection fails at once and the checker reports the
    // host as unavailable.
    const quint16 port = closedLoopbackPort();
    auto checker = updater(QStringLiteral("http://127.0.0.1:%1/upd/").arg(port));
    QVERIFY(!checker->CheckUpdate(true));
    QCOMPARE(m_warnings, QStringList{QStringLiteral("Сервер обновлений \"127.0.0.1\" недоступен!")});
}

void tst_TUpdaterNX::silentMirrorTimesOut()
{
    // The mirror accepts connections but never answers, so only the checker's own timeout can end
    // the request.
    m_mirror.setSilent(true);
    auto checker = updater(m_mirror.baseUrl());
    checker->TimeoutMs = 300;
    QVERIFY(!checker->CheckUpdate(true)); // returns: start-up goes on
    QCOMPARE(m_warnings, QStringList{QStringLiteral("Сервер обновлений \"127.0.0.1\" недоступен!")});
    // Exactly one connection starts, and it is the version file request with its cashid query:
    // after the timeout no further file is asked for.
    QCOMPARE(m_mirror.connectionStarts().size(), 1);
    QVERIFY(m_mirror.connectionStarts().first().startsWith("GET /upd/version.xml?cashid="));
}

// An https mirror is asked over TLS on its own port; the local mirror speaks no TLS, so the
// check ends as an unreachable mirror after the client's handshake arrived.
void tst_TUpdaterNX::httpsMirrorIsHonoured()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS backend");
    m_mirror.serve(QStringLiteral("/upd/version.xml"), xmlFile("2025"));
    // Same host and port, but with the https scheme, so the client opens with a TLS handshake that
    // the plain mirror cannot parse as a request.
    auto checker = updater(m_mirror.baseUrl(QStringLiteral("https")));
    checker->TimeoutMs = 2000;
    QVERIFY(!checker->CheckUpdate(true));
    QCOMPARE(m_warnings, QStringList{QStringLiteral("Сервер обновлений \"127.0.0.1\" недоступен!")});
    // No HTTP request was ever parsed, even though a connection and its first bytes did arrive.
    QVERIFY(m_mirror.requests().isEmpty());
    QVERIFY(!m_mirror.connectionStarts().isEmpty());
    QCOMPARE(m_mirror.connectionStarts().first().at(0), char(0x16)); // a TLS handshake record
}

// With no mirror address CheckUpdate returns false quietly: no warning, even with quietWhenEqual
// false, and no request.
void tst_TUpdaterNX::noMirrorAddress()
{
    auto checker = updater(m_mirror.baseUrl());
    checker->UpdateMirrorList.clear();
    QVERIFY(!checker->CheckUpdate(false));
    QVERIFY(m_warnings.isEmpty());
    QVERIFY(m_mirror.requests().isEmpty());

    // the uninstall record names the mirror; on this system there is none
    checker->UpdateMirrorList = {m_mirror.baseUrl()};
    // With this option the mirror list set above is not used. The address is taken from the
    // uninstall record, and since none exists CheckUpdate throws UpdateError instead of returning.
    checker->Options |= uoUseUninsatllInfo;
    try {
        checker->CheckUpdate(true);
        QFAIL("no error");
    } catch (const UpdateError &error) {
        QCOMPARE(error.text(), QStringLiteral("Не задан адрес обновления"));
    }
    QVERIFY(m_mirror.requests().isEmpty());
}

// Without stored values the defaults apply: every default mirror ends in a slash and the default
// key is 32 bytes. The mirror list is split on whitespace and trimmed, and the key is stored as
// Base64 and must decode to 32 bytes. Invalid values give an empty key or list, and the maximum
// release age falls back to 365 unless a positive whole number is stored.
void tst_TUpdaterNX::settings()
{
    Ui::SettingsStore store = Ui::SettingsStore::program();
    QCOMPARE(updateMirrorList(store), defaultUpdateMirrorList());
    for (const QString &mirror : defaultUpdateMirrorList())
        QVERIFY(mirror.endsWith(QLatin1Char('/')));
    QCOMPARE(updatePublicKey(store).size(), 32);
    QCOMPARE(updatePublicKey(store), defaultUpdatePublicKey());

    const QString section = QStringLiteral("Обновление");
    store.writeString(section, QStringLiteral("UpdateMirrorList"),
                      QStringLiteral(" http://a.example/u/  https://b.example:8443/v/\n"));
    // 32 bytes of 'k' have the length of a real public key, so the reader accepts them and returns
    // the same bytes once decoded from Base64.
    const QByteArray key(32, 'k');
    store.writeString(section, QStringLiteral("UpdatePublicKey"), QString::fromLatin1(key.toBase64()));
    QCOMPARE(updateMirrorList(store), (QStringList{QStringLiteral("http://a.example/u/"),
                                                   QStringLiteral("https://b.example:8443/v/")}));
    QCOMPARE(updatePublicKey(store), key);

    store.writeString(section, QStringLiteral("UpdatePublicKey"), QStringLiteral("not a key"));
    store.writeString(section, QStringLiteral("UpdateMirrorList"), QString());
    QVERIFY(updatePublicKey(store).isEmpty());   // verifies nothing
    QVERIFY(updateMirrorList(store).isEmpty());  // no check at all

    QCOMPARE(updateMaxReleaseAgeDays(store), 365);
    store.writeString(section, QStringLiteral("UpdateMaxReleaseAgeDays"), QStringLiteral("30"));
    QCOMPARE(updateMaxReleaseAgeDays(store), 30);
    // Negative, zero and non-numeric ages each fall back to 365, the same default as an absent
    // value.
    for (const char *bad : {"-5", "0", "a year"}) {
        store.writeString(section, QStringLiteral("UpdateMaxReleaseAgeDays"), QLatin1String(bad));
        QCOMPARE(updateMaxReleaseAgeDays(store), 365);
    }
    // Removes the section so later cases in this run see the defaults again.
    store.eraseSection(section);
}

QTEST_MAIN(tst_TUpdaterNX)
#include "tst_tupdaternx.moc"
