// Values of the settings stores as a damaged or hand-edited store may hold them: a window's
// remembered geometry put back on a window, a connection alias read into the connection
// settings, a grid's column layout and its options.
#include "FuzzDriver.h"

#include "framework/ChildFormSettings.h"
#include "framework/WindowGeometry.h"
#include "platform/db/ConnectionSettings.h"
#include "platform/db/Error.h"
#include "platform/grid/ColumnLayout.h"
#include "platform/ui/SettingsStore.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <memory>

namespace {

// Each input writes the same section and keys. Fields 0 to 5 go to the window keys, fields 6 to 9
// go to the alias keys in the order of aliasKeys, and field 10 is the column layout.
const QString windowSection = QStringLiteral("Фирмы");
const QString layoutSection = QStringLiteral("TfrmFirmDBGridEh1");
const QStringList windowKeys = {QStringLiteral("Left"), QStringLiteral("Top"),
                                QStringLiteral("Width"), QStringLiteral("Height"),
                                QStringLiteral("PixelsPerInch"), QStringLiteral("WindowState")};
const QStringList aliasKeys = {QStringLiteral("Database Name"), QStringLiteral("SQL_DIALECT"),
                               QStringLiteral("user_name"), QStringLiteral("lc_ctype")};

// Kept open for the child's life: a second store of the same file sees what it wrote.
std::unique_ptr<Ui::SettingsStore> windowStore;
std::unique_ptr<Ui::SettingsStore> programStore;
// One widget serves all inputs, so the size check below only applies when restoreWindowProperties
// reports success.
QWidget *window = nullptr;

// The environment is set before anything reads it. XDG_CONFIG_HOME points the user's configuration
// folder at the fuzzer's scratch folder, and the offscreen platform lets a widget application
// start with no display.
void setUp()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Fuzz::scratchFolder()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    windowStore = std::make_unique<Ui::SettingsStore>(Ui::SettingsStore::windowProperties());
    programStore = std::make_unique<Ui::SettingsStore>(Ui::SettingsStore::program());
    window = new QWidget;
}

// values.at(10) is read unconditionally, so this needs Fuzz::fields to return all 11 entries even
// for a short input.
bool run(const QByteArray &input)
{
    const QList<QByteArray> values = Fuzz::fields(input, 11);
    for (qsizetype i = 0; i < windowKeys.size(); ++i)
        windowStore->writeString(windowSection, windowKeys.at(i), QString::fromUtf8(values.at(i)));
    // The restore reads back the section just written through windowStore. Only a successful
    // restore is held to the limit: a width or height above 1000000 pixels fails the input.
    const bool restored = Framework::restoreWindowProperties(window, windowSection);
    const QRect geometry = window->geometry();
    if (restored && (geometry.width() > 1000000 || geometry.height() > 1000000))
        Fuzz::fail("a restored window beyond any screen");

    QHash<QString, QString> alias;
    for (qsizetype i = 0; i < aliasKeys.size(); ++i)
        alias.insert(aliasKeys.at(i), QString::fromUtf8(values.at(6 + i)));
    Db::ConnectionSettings connection;
    connection.applyAlias(alias);
    // The results of serverPart and filePart are discarded; these calls only have to survive any
    // alias. dialect may refuse the alias with Db::Error, which is accepted.
    connection.serverPart();
    connection.filePart();
    try {
        connection.dialect();
    } catch (const Db::Error &) {
    }

    // The layout must survive a round trip: parse, serialize and parse again must give the same
    // columns.
    const QString layout = QString::fromUtf8(values.at(10));
    const QList<Grid::ColumnState> columns = Grid::parseColumnLayout(layout);
    if (Grid::parseColumnLayout(Grid::serializeColumnLayout(columns)) != columns)
        Fuzz::fail("a column layout reads otherwise after writing");
    // The raw text, not the reparsed columns, goes into both stores, so the readers see the field
    // exactly as it was fuzzed.
    Framework::storeColumnLayout(layoutSection, layout);
    Framework::storedColumnLayout(layoutSection);
    // The same text is also written as the program store's Сетки/Плоские value before
    // flatGridLines is called.
    programStore->writeString(QStringLiteral("Сетки"), QStringLiteral("Плоские"), layout);
    Framework::flatGridLines();
    // An input counts as accepted when the window was restored or the layout gave at least one
    // column.
    return restored || !columns.isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    Fuzz::Target target;
    target.name = QStringLiteral("settings");
    target.seeds = {QStringLiteral("tests/fuzz/corpus/settings")};
    target.dictionary = {"\n", "wsNormal", "wsMaximized", "wsMinimized", "96", "0", "-1",
                         "20000", "20001", "49", "2400", "24", "localhost/3052:p",
                         "/data/virda.fdb", "host:C:\\db.fdb", "inet://host/db", "3", "1",
                         " 3 ", "ID,80,1", "NAME,0,0", ";", ",", "UTF8", "SYSDBA"};
    target.setUp = setUp;
    target.run = run;
    target.maxLength = 4096; // stored values are short; long ones only slow the loop down
    return Fuzz::main(argc, argv, target);
}
