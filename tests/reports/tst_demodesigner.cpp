/*
 * Builds a small demo database once, registers the report functions, then opens the demo report
 * templates in the designer dialog. open() ties each report to the shared database and registry,
 * so initTestCase must run before any other slot. unchangedSave goes through every .fr3 file in
 * the demo folder: the page must give back the same placeholders per band, and saving without
 * edits must return the loaded bytes and print the same text. billRowAdded edits one table through
 * the designer's add-row action and typed keys, then checks the saved template prints exactly one
 * extra row. render turns a prepare error into its text, so a failing template still yields
 * something to compare.
 */
#include "DemoDatabase.h"

#include "reports/PadegLibrary.h"
#include "reports/ReportFunctions.h"
#include "reports/TFunctions.h"

#include "platform/db/Database.h"
#include "platform/report/BandText.h"
#include "platform/report/FunctionRegistry.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ui/DesignerDialog.h"
#include "platform/report/ui/PageDesigner.h"
#include "platform/report/ui/ReportUiConstants.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTextTable>
#include <QUndoStack>
#include <QtTest>

// The demo database's report templates in the designer: opened and saved unchanged they keep
// their bytes and what they print; the page reads back the placeholders it was given; a row
// added to a table on the page prints.
class tst_DemoDesigner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unchangedSave_data();
    void unchangedSave();
    void billRowAdded();

private:
    using Variables = QList<std::pair<QString, QString>>;
    QString render(const QByteArray &source, const Variables &variables = {});
    std::unique_ptr<Rpt::Report> open(const QByteArray &source);
    QByteArray saveThroughDesigner(Rpt::DesignerDialog &designer);

    QTemporaryDir m_dir;
    std::unique_ptr<Db::Database> m_database;
    // m_functions is constructed from m_padeg, so m_padeg must stay declared before it; members
    // are initialised in declaration order.
    Reports::PadegLibrary m_padeg{{QStringLiteral(VIRDA_PADEG_DIR "/padeg")}};
    Reports::TFunctions m_functions{m_padeg};
    Rpt::FunctionRegistry m_registry;
};

namespace {

// Keeps only the expression segments that BandText::parse finds, in order, so two band texts
// compare equal when they carry the same placeholders however their markup differs.
QStringList placeholders(const QString &html)
{
    QStringList result;
    for (const Rpt::BandText::Segment &segment : Rpt::BandText::parse(html, "band", 1)) {
        if (segment.isExpression)
            result.append(segment.text);
    }
    return result;
}

QByteArray demoFile(const QString &name)
{
    QFile file(QStringLiteral(VIRDA_DEMO_REPORTS_DIR "/") + name);
    // A file that cannot be opened gives empty bytes, so a missing template fails later at a
    // comparison rather than here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void tst_DemoDesigner::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Any INI-format user settings written during the run land in the temporary directory.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    DemoData::DemoOptions options;
    options.firms = 20;
    options.payments = 200;
    options.seed = 5;
    m_database = openDemoDatabase(m_dir.filePath(QStringLiteral("demo.fdb")), options);
    // Templates that call the registered functions resolve them through m_registry, which open()
    // hands to each report.
    Reports::registerReportFunctions(m_registry, m_functions);
}

std::unique_ptr<Rpt::Report> tst_DemoDesigner::open(const QByteArray &source)
{
    auto report = std::make_unique<Rpt::Report>();
    report->setDatabase(m_database.get());
    report->setFunctionRegistry(&m_registry);
    report->loadFromBytes(source);
    return report;
}

// What the template prints with the variables, or the error that stops it.
QString tst_DemoDesigner::render(const QByteArray &source, const Variables &variables)
{
    const std::unique_ptr<Rpt::Report> report = open(source);
    for (const auto &[name, expression] : variables)
        report->setVariable(name, expression);
    // Errors from prepare come back as their user text, so comparing two renders also compares
    // their errors, and the size check in unchangedSave prints the error when a template fails.
    try {
        report->prepare();
    } catch (const Rpt::ReportError &error) {
        return error.userText();
    }
    return report->toPlainText();
}

QByteArray tst_DemoDesigner::saveThroughDesigner(Rpt::DesignerDialog &designer)
{
    QByteArray saved;
    // The hook records the serialised bytes and reports success; saved stays empty if save(false)
    // never calls it, which the byte comparison then catches.
    designer.setSaveHook([&](Rpt::Report &report, bool) {
        saved = report.saveToBytes();
        return true;
    });
    designer.save(false);
    return saved;
}

void tst_DemoDesigner::unchangedSave_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files
        = QDir(QStringLiteral(VIRDA_DEMO_REPORTS_DIR)).entryList({QStringLiteral("*.fr3")});
    // Requires at least four templates, so an empty or wrong folder fails instead of running with
    // no data rows.
    QVERIFY(files.size() >= 4);
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void tst_DemoDesigner::unchangedSave()
{
    QFETCH(QString, file);
    const QByteArray source = demoFile(file);
    const std::unique_ptr<Rpt::Report> report = open(source);
    Rpt::DesignerDialog designer(*report);
    designer.show();
    designer.showSource();
    // The page is checked only after a visit to the source view and back, and showPage must report
    // success.
    QVERIFY(designer.showPage());
    const Rpt::ReportTemplate &shown = designer.currentTemplate();
    Rpt::ReportTemplate fromPage = shown;
    // Expects one page editor per band index; each band's html replaces its text in fromPage.
    for (int i = 0; i < shown.bands.size(); ++i) {
        const QString html = designer.page()->editor(i)->html();
        QCOMPARE(placeholders(html), placeholders(shown.bands.at(i).text));
        fromPage.bands[i].text = html;
    }
    // Switching views and reading the editors must not count as an edit.
    QVERIFY(!designer.isModified());
    const QByteArray saved = saveThroughDesigner(designer);
    // Byte-for-byte: an unedited save may not reformat the template.
    QCOMPARE(saved, source);
    const QString printed = render(source);
    // More than 100 characters rules out an empty print, and the failure message shows what was
    // printed.
    QVERIFY2(printed.size() > 100, qPrintable(printed));
    QCOMPARE(render(saved), printed);

    // every band as the page gives it back prints the same words
    const std::unique_ptr<Rpt::Report> copy = open(source);
    copy->setReportTemplate(fromPage);
    // simplified() collapses runs of whitespace, so only the words must match when the bands are
    // taken from the page html.
    QCOMPARE(render(copy->saveToBytes()).simplified(), printed.simplified());
}

// A row added to the bill's table of items, with a word typed into it, prints as one more
// row under the dues.
void tst_DemoDesigner::billRowAdded()
{
    const QByteArray source = demoFile(QStringLiteral("dues-bill.fr3"));
    const std::unique_ptr<Rpt::Report> report = open(source);
    Rpt::DesignerDialog designer(*report);
    designer.show();
    Rpt::BandEditor *title = designer.page()->editor(0);
    // The title band's table holds the dues line; the found cursor lies in its cell.
    QTextCursor cursor = title->document()->find(QStringLiteral("Членские взносы за"));
    QVERIFY(!cursor.isNull());
    QTextTable *table = cursor.currentTable();
    QVERIFY(table);
    const int rows = table->rows();
    // The new row is expected directly below the found row, so it is addressed as row + 1, column
    // 1.
    const int row = table->cellAt(cursor).row();
    title->setFocus();
    title->setTextCursor(cursor);
    designer.findChild<QAction *>(Rpt::Constants::DesignerAddRow)->trigger();
    QCOMPARE(table->rows(), rows + 1);
    title->setTextCursor(table->cellAt(row + 1, 1).firstCursorPosition());
    QTest::keyClicks(title, "Penalty");
    // The row insertion and the typed word are expected as two undo commands.
    QCOMPARE(designer.undoStack()->count(), 2);
    const QByteArray saved = saveThroughDesigner(designer);

    // Variables are expressions, hence the quoted literals: firm 1, 3 months, price 5000.
    const Variables variables{{"фирма", "'1'"}, {"месяцев", "'3'"}, {"цена", "'5000'"}};
    const QStringList before = render(source, variables).split('\n');
    const QStringList after = render(saved, variables).split('\n');
    QCOMPARE(after.size(), before.size() + 1);
    int dues = 0;
    // Finds the first printed line holding the dues text for 3 months; the added row should follow
    // it.
    while (dues < after.size() && !after.at(dues).contains("Членские взносы за 3 мес."))
        ++dues;
    QVERIFY2(dues + 1 < after.size(), qPrintable(after.join('\n')));
    QCOMPARE(after.at(dues + 1).split('\t').value(1), "Penalty");
    // The new row's second cell holds the typed word, and it has as many tabs as the dues row had
    // before, so it keeps the table's column count.
    QCOMPARE(after.at(dues + 1).count('\t'), before.at(dues).count('\t'));
}

QTEST_MAIN(tst_DemoDesigner)
#include "tst_demodesigner.moc"
