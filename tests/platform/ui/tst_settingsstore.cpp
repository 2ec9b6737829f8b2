/*
 * Checks SettingsStore over INI files that are redirected into a temporary directory. program,
 * aliases and windowProperties each open a store at a fixed file path, and the program store is
 * named after the executable. Values are written and read by section and key as text. readBool and
 * readInteger interpret that text and fall back to the given default. The last test passes an
 * aliases section to Db::ConnectionSettings::applyAlias and expects its database name to replace
 * the one set by default.
 */
#include "platform/db/ConnectionSettings.h"
#include "platform/ui/SettingsStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Ui;

class tst_SettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void storesAreNamedAfterTheProgram();
    void textValuesPersist();
    void yesNoAndNumbers_data();
    void yesNoAndNumbers();
    void sections();
    void aliasOverridesConnection();

private:
    // This is the home for every user-scope INI file, so the stores here never touch the real
    // user's settings; it is removed with the test object.
    QTemporaryDir m_home;
};

void tst_SettingsStore::initTestCase()
{
    QVERIFY(m_home.isValid());
    // setPath affects only QSettings objects created after it, so it runs before any store is
    // opened.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
}

void tst_SettingsStore::storesAreNamedAfterTheProgram()
{
    // the program file's name without extension names the store: a renamed program
    // keeps its settings apart
    QCOMPARE(SettingsStore::programFileBaseName(), QStringLiteral("tst_settingsstore"));
    // Only the tail of each path is compared, since the head is the temporary directory.
    QVERIFY(SettingsStore::program().fileName().endsWith(
        QStringLiteral("/Brelkov/tst_settingsstore.ini")));
    QVERIFY(SettingsStore::aliases().fileName().endsWith(
        QStringLiteral("/FIBC_Software/Aliases.ini")));
    QVERIFY(SettingsStore::windowProperties().fileName().endsWith(
        QStringLiteral("/Брельков/ВИРДА.ini")));
}

void tst_SettingsStore::textValuesPersist()
{
    {
        // The store is opened in its own block, so it is gone before the value is read through a
        // second store.
        SettingsStore store = SettingsStore::program();
        store.writeString(QStringLiteral("Окна"), QStringLiteral("aFirm"), QStringLiteral("Фирмы «Тест»"));
        // flush must report success before the first store leaves scope, so the second store reads
        // the value back from the file.
        QVERIFY(store.flush());
    }
    const SettingsStore again = SettingsStore::program();
    QCOMPARE(again.readString(QStringLiteral("Окна"), QStringLiteral("aFirm")),
             QStringLiteral("Фирмы «Тест»"));
    // A key that is missing gives the third argument.
    QCOMPARE(again.readString(QStringLiteral("Окна"), QStringLiteral("missing"),
                              QStringLiteral("по умолчанию")),
             QStringLiteral("по умолчанию"));
}

void tst_SettingsStore::yesNoAndNumbers_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<int>("asInteger");
    QTest::newRow("one") << "1" << true << 1;
    QTest::newRow("zero") << "0" << false << 0;
    // Any number other than 0 reads as true, as 5 does here.
    QTest::newRow("other number") << "5" << true << 5;
    // Text that is not a number falls back to the default in both readings: true for readBool and
    // -1 for readInteger.
    QTest::newRow("not a number reads the default") << "да" << true << -1;
    // An empty value is treated like a missing one and gives the defaults.
    QTest::newRow("empty reads the default") << "" << true << -1;
}

void tst_SettingsStore::yesNoAndNumbers()
{
    QFETCH(QString, stored);
    SettingsStore store = SettingsStore::program();
    store.writeString(QStringLiteral("Проверка"), QStringLiteral("value"), stored);
    QTEST(store.readBool(QStringLiteral("Проверка"), QStringLiteral("value"), true), "asBool");
    QTEST(store.readInteger(QStringLiteral("Проверка"), QStringLiteral("value"), -1), "asInteger");

    // Booleans are written as the text 0 or 1, the same form the rows above read back.
    store.writeBool(QStringLiteral("Проверка"), QStringLiteral("flag"), false);
    QCOMPARE(store.readString(QStringLiteral("Проверка"), QStringLiteral("flag")), QStringLiteral("0"));
    store.writeBool(QStringLiteral("Проверка"), QStringLiteral("flag"), true);
    QCOMPARE(store.readString(QStringLiteral("Проверка"), QStringLiteral("flag")), QStringLiteral("1"));
    // A key that was never written gives the default false.
    QCOMPARE(store.readBool(QStringLiteral("Проверка"), QStringLiteral("absent"), false), false);
}

void tst_SettingsStore::sections()
{
    SettingsStore store = SettingsStore::program();
    store.writeString(QStringLiteral("1С"), QStringLiteral("Сервер"), QStringLiteral("buh"));
    store.writeInteger(QStringLiteral("1С"), QStringLiteral("Порт"), 80);
    QVERIFY(store.sectionExists(QStringLiteral("1С")));
    QVERIFY(store.valueExists(QStringLiteral("1С"), QStringLiteral("Порт")));
    // The order of the names is not part of the contract, so the list is sorted before it is
    // compared.
    QStringList names = store.valueNames(QStringLiteral("1С"));
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("Порт"), QStringLiteral("Сервер")}));
    // sectionValues gives each value as text, so the integer 80 comes back as "80".
    QCOMPARE(store.sectionValues(QStringLiteral("1С")).value(QStringLiteral("Порт")), QStringLiteral("80"));
    store.deleteValue(QStringLiteral("1С"), QStringLiteral("Порт"));
    QVERIFY(!store.valueExists(QStringLiteral("1С"), QStringLiteral("Порт")));
    // eraseSection removes the whole section, including the key Сервер that is still in it.
    store.eraseSection(QStringLiteral("1С"));
    QVERIFY(!store.sectionExists(QStringLiteral("1С")));
}

void tst_SettingsStore::aliasOverridesConnection()
{
    Db::ConnectionSettings settings;
    // An empty section must leave the settings as constructed.
    settings.applyAlias(SettingsStore::aliases().sectionValues(QStringLiteral("virda")));
    QCOMPARE(settings.databaseName, QStringLiteral("localhost/3052:p")); // no alias: stored

    SettingsStore aliases = SettingsStore::aliases();
    // The keys are written as the alias file spells them, with spaces and capitals.
    aliases.writeString(QStringLiteral("virda"), QStringLiteral("Database Name"),
                        QStringLiteral("server/3050:/data/virda.fdb"));
    aliases.writeString(QStringLiteral("virda"), QStringLiteral("SQL_DIALECT"), QStringLiteral("3"));
    settings.applyAlias(aliases.sectionValues(QStringLiteral("virda")));
    QCOMPARE(settings.databaseName, QStringLiteral("server/3050:/data/virda.fdb"));
    // serverPart is the text before the colon, the host and port; for example,
    // "server/3050:/data/virda.fdb" gives "server/3050".
    QCOMPARE(settings.serverPart(), QStringLiteral("server/3050"));
    // The alias gives no user, so the user name keeps its default.
    QCOMPARE(settings.userName, QStringLiteral("sysdba"));
}

QTEST_GUILESS_MAIN(tst_SettingsStore)
#include "tst_settingsstore.moc"
