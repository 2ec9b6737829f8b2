/*
 * Qt Test cases that drive the report designer dialog against a test database and check what it
 * shows and what it hands back to the report. initTestCase points the settings store at a
 * temporary directory, fills the database with two firms and registers one function. init then
 * loads `source` into a fresh Report named bill.fr3 and opens a DesignerDialog over it. cleanup
 * destroys the dialog before the report. Tests edit the source through setText or the page
 * editors, trigger actions looked up by object name, and answer modal boxes through whenModal.
 * They then compare the status label, the tree, the undo stack, the current template and the
 * report. Page-oriented tests reopen the designer on `pageSource` through openPageSource.
 */
#include "TestDatabase.h"
#include "ModalDriver.h"

#include "platform/db/Database.h"
#include "platform/report/FunctionRegistry.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/BandText.h"
#include "platform/report/ui/BandDocument.h"
#include "platform/report/ui/DesignPanel.h"
#include "platform/report/ui/DesignerDialog.h"
#include "platform/report/ui/PageDesigner.h"
#include "platform/report/ui/PageSetupDialog.h"
#include "platform/report/ui/LivePreview.h"
#include "platform/report/ui/PageView.h"
#include "platform/report/ui/ReportUiConstants.h"
#include "platform/report/ui/TemplateEditor.h"
#include "platform/report/ui/TemplateTree.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QUndoStack>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTextBlock>
#include <QLineEdit>
#include <QtTest>

using namespace Rpt;

namespace {

// One variable, three datasets and one title band. `firm` is filtered by the variable, `pays` is a
// detail of `firm` through :ID, and `broken` queries a table the database lacks. Tests find lines
// by fragment, so their order matters only through lineOf.
const char source[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <variable name="фирма">1</variable>
  <dataset name="firm"><![CDATA[select id, name, inn from firm where id = :фирма]]></dataset>
  <dataset name="pays" master="firm"><![CDATA[select paydate, cost as "SOME COST"
from pay where firm_id = :ID]]></dataset>
  <dataset name="broken"><![CDATA[select * from nosuchtable]]></dataset>
  <band type="reportTitle" name="Title"><![CDATA[<h2>Фирма [firm.NAME]</h2>]]></band>
</report>
)";

// The number (1 is the first) of the line that holds `fragment`.
int lineOf(const QString &text, const QString &fragment)
{
    // Lines are split on '\n' only, so the numbering matches the editor's blocks and the reader's
    // line numbers for this text.
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(fragment))
            return i + 1;
    }
    // Returns 0 when no line holds the fragment.
    return 0;
}

// The text with the line that holds `fragment` replaced.
QString withLine(const QString &text, const QString &fragment, const QString &replacement)
{
    // Only the first line holding the fragment is replaced. Replacing with "" leaves an empty
    // line, so the numbers of later lines stay as they were. For example, withLine(source,
    // "nosuchtable", "") blanks the broken dataset, and the title band keeps its line.
    QStringList lines = text.split('\n');
    lines[lineOf(text, fragment) - 1] = replacement;
    return lines.join('\n');
}

// A well-formed variable line that sets фирма to 2. It serves as the valid edit in several tests.
const char firmTwo[] = "  <variable name=\"фирма\">2</variable>";

// A hand-written template with several bands, comments and attributes the designer does not
// know.
const char pageSource[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- счёт: правил Иванов -->
<report version="1">
  <variable name="фирма" note="из окна фирм">1</variable>
  <dataset name="firm"><![CDATA[select id, name, inn from firm where id = :фирма]]></dataset>
  <dataset name="pays" master="firm"><![CDATA[select paydate, cost from pay where firm_id = :ID]]></dataset>
  <band type="reportTitle" name="Title"><![CDATA[<p>Фирма [firm.NAME], ИНН [firm.INN]</p>]]></band>
  <!-- строки платежей -->
  <band type="masterData" name="FirmRow" dataset="firm" height="12"><![CDATA[<p>[firm.NAME]</p>]]></band>
  <band type="detailData" name="PayRows" dataset="pays"><![CDATA[<p>[pays.COST]</p>]]></band>
  <band type="summary" name="Total"><![CDATA[<p>Итого</p>]]></band>
</report>
)";

using DesignerEdit = std::function<void(DesignerDialog *, BandEditor *title)>;
using TemplateCheck = std::function<bool(const ReportTemplate &)>; // true after the edit

// Types a text key by key, as the keyboard would (the test's key clicks know only ASCII).
void typeText(QWidget *widget, const QString &text)
{
    // Each character goes as a press and a release with Key_unknown and the character as the event
    // text, so the widget inserts it from the text and not from a key code.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// The placeholders of band HTML, as the engine reads them.
QStringList placeholders(const QString &html)
{
    // Only the expression segments are kept, in the order the parser returns them.
    QStringList result;
    for (const BandText::Segment &segment : BandText::parse(html, "band", 1)) {
        if (segment.isExpression)
            result.append(segment.text);
    }
    return result;
}

} // namespace

// The declarations let std::function values travel as QTest data columns in editsUndoAndRedo_data.
Q_DECLARE_METATYPE(DesignerEdit)
Q_DECLARE_METATYPE(TemplateCheck)

// The designer over a real database: the tree of datasets, variables and functions, the
// check of the text, the live preview, and Save and Close through the program's hook.
class tst_ReportDesigner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void treeShowsWhatTheTemplateCanUse();
    void doubleClickInserts_data();
    void doubleClickInserts();
    void treeFollowsTheText();
    void check_data();
    void check();
    void livePreviewUsesTheProgramsVariables();
    void saveOfAFaultyTextCallsNoHook();
    void save_data();
    void save();
    void withoutHookNothingIsSaved();
    void silentAbortInSaveShowsNoBox();
    void closing_data();
    void closing();
    void highlighterFollowsCDataAcrossLines();
    void editsUndoAndRedo_data();
    void editsUndoAndRedo();
    void chipIsDeletedWhole();
    void crossTableSetUpOnThePanel();
    void fieldDroppedBecomesItsPlaceholder();
    void doubleClickOnThePageInsertsAChip_data();
    void doubleClickOnThePageInsertsAChip();
    void faultySourceStaysInTheSourceTab();
    void visualEditKeepsCommentsAndUnknownAttributes();
    void recentFilesOutliveTheDesigner();
    void openReportAsksThenLoads_data();
    void openReportAsksThenLoads();

private:
    void openPageSource();
    BandEditor *bandEditor(const QString &name) const;
    QAction *action(const char *id) const
    {
        // Looks the action up by object name on the dialog. A name that no action has gives
        // nullptr.
        return m_designer->findChild<QAction *>(QLatin1String(id));
    }
    QString status() const
    {
        // The text of the status label, which carries the result of the last template check.
        return m_designer->findChild<QLabel *>(QLatin1String(Constants::DesignerStatus))->text();
    }
    static QTreeWidgetItem *child(QTreeWidgetItem *parent, const QString &text);
    QTreeWidgetItem *treeItem(const QStringList &path) const; // opened down to it
    void setText(const QString &text);

    // Lives as long as the test object, so the recent files written by one test are still there
    // for the later ones in the same run.
    QTemporaryDir m_home; // the settings store, with the recent files
    // Members are destroyed in reverse order: the designer first, then the report that points at
    // the database and registry, then the connection, and the test database last.
    std::unique_ptr<TestDatabase> m_test;
    std::unique_ptr<Db::Database> m_database;
    FunctionRegistry m_functions;
    std::unique_ptr<Report> m_report;
    std::unique_ptr<DesignerDialog> m_designer;
};

QTreeWidgetItem *tst_ReportDesigner::child(QTreeWidgetItem *parent, const QString &text)
{
    // A null parent skips the loop and gives nullptr.
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    }
    return nullptr;
}

QTreeWidgetItem *tst_ReportDesigner::treeItem(const QStringList &path) const
{
    TemplateTree *tree = m_designer->tree();
    QTreeWidgetItem *item = nullptr;
    // The first step matches a top-level node by its text. Later steps match children by text
    // under it.
    for (int i = 0; i < tree->topLevelItemCount() && !item; ++i) {
        if (tree->topLevelItem(i)->text(0) == path.first())
            item = tree->topLevelItem(i);
    }
    for (const QString &step : path.mid(1)) {
        if (!item)
            return nullptr;
        // Each node on the way is expanded so that the item found has a visual rectangle to click.
        // For example, {"Наборы данных", "firm", "NAME"} opens the dataset node and firm, then
        // returns NAME.
        item->setExpanded(true);
        item = child(item, step);
    }
    return item;
}

void tst_ReportDesigner::setText(const QString &text)
{
    // The modified flag is set by hand after setPlainText, so the text counts as edited, as typing
    // would make it.
    m_designer->editor()->setPlainText(text);
    m_designer->editor()->document()->setModified(true);
}

void tst_ReportDesigner::initTestCase()
{
    // Settings go into the temporary directory, so the recent files list starts from nothing for
    // the run and stays out of the user's store.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    m_database = m_test->connect();
    // Firm 2 is Бета with INN 7700000002. The preview test expects exactly these values when фирма
    // is 2.
    m_database->queryValue("insert into firm (id, opf, name, inn, ogrn) values "
                           "(1, 'ООО', 'Альфа', 7700000001, 1027700000001)");
    m_database->queryValue("insert into firm (id, opf, name, inn, ogrn) values "
                           "(2, 'ООО', 'Бета', 7700000002, 1027700000002)");
    // The signature string becomes the tree entry, the category becomes its parent node and the
    // description becomes the tooltip and the description label text.
    m_functions.registerFunction(
        {"Twice", "function Twice(x: double): double", "Тестовые функции",
         "Удваивает число"},
        [](const QString &, const QVariantList &arguments) {
            return QVariant(arguments.value(0).toDouble() * 2);
        });
}

void tst_ReportDesigner::init()
{
    m_report = std::make_unique<Report>();
    m_report->setDatabase(m_database.get());
    m_report->setFunctionRegistry(&m_functions);
    // The file name ends the window title, which several tests compare.
    m_report->setFileName("bill.fr3");
    m_report->loadFromBytes(source);
    m_designer = std::make_unique<DesignerDialog>(*m_report);
    m_designer->resize(1200, 800);
    m_designer->show();
    m_designer->activateWindow();
    // Key clicks and shortcuts sent to the dialog later need it to be the active window.
    QVERIFY(QTest::qWaitForWindowActive(m_designer.get()));
}

void tst_ReportDesigner::cleanup()
{
    // The dialog is reset before the report, because the dialog was built over the report.
    m_designer.reset();
    m_report.reset();
}

void tst_ReportDesigner::treeShowsWhatTheTemplateCanUse()
{
    QCOMPARE(m_designer->windowTitle(), "Дизайнер отчета - bill.fr3");
    // The editor starts with the report's own serialized bytes and the designer reads as
    // unmodified.
    QCOMPARE(m_designer->editor()->toPlainText().toUtf8(), m_report->saveToBytes());
    QVERIFY(!m_designer->isModified());
    TemplateTree *tree = m_designer->tree();
    QCOMPARE(tree->dataSetsNode()->text(0), "Наборы данных");
    QCOMPARE(tree->variablesNode()->text(0), "Переменные");
    QCOMPARE(tree->functionsNode()->text(0), "Функции");

    QTreeWidgetItem *firm = child(tree->dataSetsNode(), "firm");
    QVERIFY(firm);
    // The three columns id, name and inn come back upper-cased, so NAME is the second child.
    QCOMPARE(firm->childCount(), 3);
    QCOMPARE(firm->child(1)->text(0), "NAME");
    QTreeWidgetItem *pays = child(tree->dataSetsNode(), "pays");
    QVERIFY(pays); // its parameter :ID needs no value to prepare
    // The alias holds a space, so its insert text uses the quoted index form instead of a dotted
    // name.
    QCOMPARE(pays->childCount(), 2);
    QCOMPARE(TemplateTree::insertText(pays->child(1)), "[pays[\"SOME COST\"]]");
    QTreeWidgetItem *broken = child(tree->dataSetsNode(), "broken");
    QVERIFY(broken);
    // A dataset that cannot be prepared has no field children. The database error, which names the
    // table in upper case, goes into its tooltip.
    QCOMPARE(broken->childCount(), 0);
    QVERIFY2(broken->toolTip(0).contains("NOSUCHTABLE"), qPrintable(broken->toolTip(0)));

    // Variables show as "name = value".
    QVERIFY(child(tree->variablesNode(), "фирма = 1"));
    QTreeWidgetItem *category = child(tree->functionsNode(), "Тестовые функции");
    QVERIFY(category);
    QTreeWidgetItem *twice = child(category, "function Twice(x: double): double");
    QVERIFY(twice);
    QCOMPARE(twice->toolTip(0), "Удваивает число");
    // The description label follows the current item: a function's description, or the error text
    // of a broken dataset.
    tree->setCurrentItem(twice);
    auto *description
        = m_designer->findChild<QLabel *>(QLatin1String(Constants::DesignerDescription));
    QCOMPARE(description->text(), "Удваивает число");
    tree->setCurrentItem(broken);
    QVERIFY(description->text().contains("NOSUCHTABLE"));
}

void tst_ReportDesigner::doubleClickInserts_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("inserted");
    // With 1, the cursor stops before the last inserted character. For example, "Twice()" leaves
    // the cursor between the parentheses.
    QTest::addColumn<int>("cursorBack"); // characters between the cursor and the insert's end
    QTest::newRow("field") << QStringList{"Наборы данных", "firm", "NAME"} << "[firm.NAME]" << 0;
    QTest::newRow("variable") << QStringList{"Переменные", "фирма = 1"} << "[фирма]" << 0;
    QTest::newRow("function") << QStringList{"Функции", "Тестовые функции",
                                             "function Twice(x: double): double"}
                              << "Twice()" << 1;
    QTest::newRow("a dataset inserts nothing") << QStringList{"Наборы данных", "firm"} << ""
                                               << 0;
}

void tst_ReportDesigner::doubleClickInserts()
{
    QFETCH(QStringList, path);
    QFETCH(QString, inserted);
    QFETCH(int, cursorBack);
    TemplateTree *tree = m_designer->tree();
    QTreeWidgetItem *item = treeItem(path);
    QVERIFY(item);
    // Entries go into the source text only while the source tab is shown.
    m_designer->showSource(); // on the page the entries go into a band
    TemplateEditor *editor = m_designer->editor();
    const QString before = editor->toPlainText();
    // lineOf counts from 1 and block numbers count from 0, hence the minus one.
    const int band = lineOf(before, "<band") - 1;
    QTextCursor cursor(editor->document()->findBlockByNumber(band));
    // With the cursor at the end of the band line, the insert is appended to that line.
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    // The single click comes first, as it does before a real double click, and it also makes the
    // item current.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    const QString line = editor->document()->findBlockByNumber(band).text();
    // The line must be its old text plus exactly the inserted string.
    QCOMPARE(line, before.split('\n').at(band) + inserted);
    QCOMPARE(editor->textCursor().positionInBlock(), line.size() - cursorBack);
    // A dataset row inserts nothing and so leaves the designer unmodified.
    QCOMPARE(m_designer->isModified(), !inserted.isEmpty());
}

// The datasets and variables of the tree are those of the text once it reads without error.
void tst_ReportDesigner::treeFollowsTheText()
{
    TemplateTree *tree = m_designer->tree();
    // The firm node is expanded first to check that a rebuild of the tree keeps its expansion.
    tree->dataSetsNode()->setExpanded(true);
    child(tree->dataSetsNode(), "firm")->setExpanded(true);
    const QString text = m_designer->editor()->toPlainText();
    // The broken dataset line is blanked and the variable is replaced, so two datasets and one new
    // variable remain.
    setText(withLine(withLine(text, "nosuchtable", ""), "<variable",
                     "  <variable name=\"год\">2024</variable>"));
    QVERIFY(m_designer->checkTemplate());
    QCOMPARE(tree->dataSetsNode()->childCount(), 2);
    QVERIFY(child(tree->dataSetsNode(), "firm")->isExpanded());
    QCOMPARE(tree->variablesNode()->childCount(), 1);
    QCOMPARE(tree->variablesNode()->child(0)->text(0), "год = 2024");

    // The text is broken after a good check. The tree keeps what the last readable text gave.
    setText(withLine(text, "<variable", "  <variable name=\"год\">2024</variabl>"));
    // after a pause; the source is the template's own bytes, with its own lines
    QTRY_VERIFY(status().startsWith(
        QString("Ошибка в шаблоне отчета, строка %1").arg(lineOf(text, "<variable"))));
    // The variable node still shows the value from the last readable text.
    QCOMPARE(tree->variablesNode()->child(0)->text(0), "год = 2024");
}

void tst_ReportDesigner::check_data()
{
    QTest::addColumn<QString>("line"); // a fragment of the line replaced
    QTest::addColumn<QString>("replacement");
    // "%1" in the expected status is replaced by the number of the replaced line.
    QTest::addColumn<QString>("error"); // the start of the status (%1: the line); empty for none
    QTest::addColumn<bool>("marked");   // the replaced line is marked as faulty
    // The rows cover a closing tag with a typo, an element the reader does not know, a band naming
    // a dataset that does not exist, and a valid edit.
    QTest::newRow("broken tag") << "<variable" << "  <variable name=\"фирма\">1</variabl>"
                                << "Ошибка в шаблоне отчета, строка %1:" << true;
    QTest::newRow("unknown element") << "<band" << "  <picture/>"
                                     << "Ошибка в шаблоне отчета, строка %1:" << true;
    QTest::newRow("band of a missing dataset")
        << "<band" << "  <band type=\"masterData\" name=\"Rows\" dataset=\"nothing\"/>"
        << "Бэнд «Rows» ссылается на неизвестный набор данных «nothing»" << true;
    QTest::newRow("a valid edit") << "<variable" << firmTwo << "" << false;
}

void tst_ReportDesigner::check()
{
    QFETCH(QString, line);
    QFETCH(QString, replacement);
    QFETCH(QString, error);
    QFETCH(bool, marked);
    // The untouched template checks clean before any edit.
    QCOMPARE(status(), "Шаблон без ошибок");
    const QString text = m_designer->editor()->toPlainText();
    // The number is taken before the edit. withLine keeps the line count, so it still points at
    // the edited line.
    const int number = lineOf(text, line);
    setText(withLine(text, line, replacement));
    action(Constants::DesignerCheck)->trigger();
    const QString expected = error.isEmpty() ? "Шаблон без ошибок" : error;
    // Only the start of the status is compared, because the reader's message follows the line
    // number.
    QVERIFY2(status().startsWith(expected.contains("%1") ? expected.arg(number) : expected),
             qPrintable(status()));
    // errorLine is 0 when nothing is marked. A marked fault also moves the cursor to its line;
    // blockNumber counts from 0.
    QCOMPARE(m_designer->editor()->errorLine(), marked ? number : 0);
    if (marked)
        QCOMPARE(m_designer->editor()->textCursor().blockNumber() + 1, number);
    // Putting the original text back and checking again must clear the mark.
    setText(text);
    QVERIFY(m_designer->checkTemplate());
    QCOMPARE(m_designer->editor()->errorLine(), 0);
}

// The program sets the firm before it opens the designer; the preview shows that firm, and
// an error of the text stands in place of the pages until it is mended.
void tst_ReportDesigner::livePreviewUsesTheProgramsVariables()
{
    // The designer is dropped before the report is reloaded, because it was built over the report.
    m_designer.reset();
    // Without the broken dataset the preview can prepare its pages.
    m_report->loadFromBytes(withLine(source, "nosuchtable", "").toUtf8());
    m_report->setVariable("фирма", "2");
    m_designer = std::make_unique<DesignerDialog>(*m_report);
    m_designer->show();
    m_designer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_designer.get()));
    PageView *view = m_designer->preview()->pageView();
    // Фирма 2 is Бета, so the title band prints it.
    QCOMPARE(ReportExport::plainText(view->preparedReport()), "Фирма Бета\n");
    QCOMPARE(view->message(), QString());
    // The preview prepares its own copy, so the report itself has no pages.
    QCOMPARE(m_report->pageCount(), 0); // the report's own pages are left alone

    const QString text = m_designer->editor()->toPlainText();
    // An unknown name in a placeholder makes the preview show the engine's error, which names it.
    setText(QString(text).replace("[firm.NAME]", "[firm.NAME + nosuchname]"));
    action(Constants::DesignerRefresh)->trigger();
    QVERIFY2(view->message().contains("nosuchname"), qPrintable(view->message()));
    setText(QString(text).replace("[firm.NAME]", "[firm.INN]"));
    // F5 refreshes the preview as the Refresh action does, and a readable text clears the message.
    QTest::keyClick(m_designer.get(), Qt::Key_F5);
    QCOMPARE(view->message(), QString());
    QCOMPARE(ReportExport::plainText(view->preparedReport()), "Фирма 7700000002\n");
}

void tst_ReportDesigner::saveOfAFaultyTextCallsNoHook()
{
    int calls = 0;
    // The hook counts calls and would report success.
    m_designer->setSaveHook([&](Report &, bool) { return ++calls > 0; });
    const ReportTemplate before = m_report->reportTemplate();
    // Only the opening line of the two-line pays dataset is replaced. The CDATA end and closing
    // tag on the next line are then left without their start, so the text no longer reads.
    setText(withLine(m_designer->editor()->toPlainText(), "name=\"pays\"",
                     "  <dataset name=\"pays\">"));
    QString shown;
    // The error box is recorded and accepted so the save can return.
    whenModal<QMessageBox>(this, [&](QMessageBox *box) {
        shown = box->text();
        box->accept();
    });
    action(Constants::DesignerSave)->trigger();
    QVERIFY2(shown.contains("строка"), qPrintable(shown));
    // The hook is not called and the report keeps its template and clean state. The designer keeps
    // the edit and marks the faulty line.
    QCOMPARE(calls, 0);
    QVERIFY(m_report->reportTemplate() == before);
    QVERIFY(!m_report->isModified());
    QVERIFY(m_designer->isModified());
    QVERIFY(m_designer->editor()->errorLine() > 0);
}

void tst_ReportDesigner::save_data()
{
    // saveAs picks the action and hookSaves is what the program's hook answers. The title is the
    // expected window title afterwards.
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<bool>("hookSaves");
    QTest::addColumn<QString>("title");
    QTest::newRow("save") << false << true << "Дизайнер отчета - bill.fr3";
    QTest::newRow("save as") << true << true << "Дизайнер отчета - копия.fr3";
    QTest::newRow("save refused by the program") << false << false
                                                 << "Дизайнер отчета - bill.fr3";
    QTest::newRow("save as cancelled") << true << false << "Дизайнер отчета - bill.fr3";
}

void tst_ReportDesigner::save()
{
    QFETCH(bool, saveAs);
    QFETCH(bool, hookSaves);
    QFETCH(QString, title);
    QList<bool> calls;
    QByteArray saved;
    // The hook records the save-as flag and a snapshot of what it was given. On an accepted save
    // as, it renames the report, which the designer must take into its title.
    m_designer->setSaveHook([&](Report &report, bool as) {
        calls.append(as);
        saved = report.saveToBytes();
        if (as && hookSaves)
            report.setFileName("копия.fr3");
        return hookSaves;
    });
    // Kept to show that a refused save leaves the recent list alone.
    const QStringList recentBefore = DesignerDialog::recentFiles();
    setText(withLine(m_designer->editor()->toPlainText(), "<variable", firmTwo));
    action(saveAs ? Constants::DesignerSaveAs : Constants::DesignerSave)->trigger();
    QCOMPARE(calls, QList<bool>{saveAs});
    QVERIFY(saved.contains("<variable name=\"фирма\">2</variable>"));
    // The edit reaches the report before the hook runs, whatever the hook answers.
    QCOMPARE(m_report->variable("фирма"), "2");
    QVERIFY(m_report->isModified()); // applied; clearing the mark is the program's business
    // A refused or cancelled save leaves the designer modified.
    QCOMPARE(m_designer->isModified(), !hookSaves);
    QCOMPARE(m_designer->windowTitle(), title);
    // The part after " - " is the file name. For example, "Дизайнер отчета - копия.fr3" gives
    // "копия.fr3".
    const QString fileName = title.section(" - ", 1);
    if (!hookSaves) {
        QCOMPARE(DesignerDialog::recentFiles(), recentBefore);
    } else {
        // An accepted save puts the file name first in the recent list and in the enabled recent
        // menu.
        QCOMPARE(DesignerDialog::recentFiles().first(), fileName);
        auto *menu
            = m_designer->findChild<QMenu *>(QLatin1String(Constants::DesignerRecentMenu));
        QVERIFY(menu->isEnabled());
        QCOMPARE(menu->actions().first()->text(), fileName);
    }
}

void tst_ReportDesigner::withoutHookNothingIsSaved()
{
    // With no hook set, both save actions are disabled and save() returns false without applying
    // the edit.
    QVERIFY(!action(Constants::DesignerSave)->isEnabled());
    QVERIFY(!action(Constants::DesignerSaveAs)->isEnabled());
    setText(withLine(m_designer->editor()->toPlainText(), "<variable", firmTwo));
    QVERIFY(!m_designer->save(false));
    QCOMPARE(m_report->variable("фирма"), "1");
    QList<QMessageBox::StandardButton> offered;
    // Closing with an edit asks. The buttons are recorded and Cancel is clicked.
    whenModal<QMessageBox>(this, [&](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons())
            offered.append(box->standardButton(button));
        box->button(QMessageBox::Cancel)->click();
    });
    m_designer->reject();
    // Sorted so the comparison does not depend on the order the box lays out its buttons. Only No
    // and Cancel are offered, because without a hook there is no Yes.
    std::sort(offered.begin(), offered.end());
    QCOMPARE(offered, (QList<QMessageBox::StandardButton>{QMessageBox::No, QMessageBox::Cancel}));
    // Cancel keeps the designer open.
    QVERIFY(m_designer->isVisible());
}

// The program's save stops through a report function's silent abort: nothing saved, the
// designer stays as it was and no empty box appears.
void tst_ReportDesigner::silentAbortInSaveShowsNoBox()
{
    int calls = 0;
    // The hook throws the report's silent abort instead of returning.
    m_designer->setSaveHook([&](Report &, bool) -> bool {
        ++calls;
        throw ReportError::aborted();
    });
    setText(withLine(m_designer->editor()->toPlainText(), "<variable", firmTwo));
    QStringList boxes;
    {
        // Scoped so that the wait for a box ends when the save and the queued events are done.
        QObject driver; // ends the wait for a box when the command is done
        whenModal<QMessageBox>(&driver, [&](QMessageBox *box) {
            boxes.append(box->text());
            box->accept();
        });
        action(Constants::DesignerSave)->trigger();
        // Lets any box queued by the save appear while the driver still waits for it.
        QCoreApplication::processEvents();
    }
    // The hook ran once, no box appeared, and the designer stays open with its edit.
    QCOMPARE(calls, 1);
    QCOMPARE(boxes, QStringList());
    QVERIFY(m_designer->isVisible());
    QVERIFY(m_designer->isModified());
}

void tst_ReportDesigner::closing_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("valid");
    // A StandardButton value to click. 0 in the unchanged row means no question is expected.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("firm"); // the report's variable afterwards
    QTest::addColumn<int>("hookCalls");
    // Yes applies and calls the hook. No with a readable edit applies it to the report without the
    // hook. No with a faulty edit drops it. Cancel keeps the designer open and the report as it
    // was.
    QTest::newRow("unchanged closes at once") << false << true << 0 << true << "1" << 0;
    QTest::newRow("yes saves and closes") << true << true << int(QMessageBox::Yes) << true << "2"
                                          << 1;
    QTest::newRow("no keeps the edit in memory") << true << true << int(QMessageBox::No) << true
                                                 << "2" << 0;
    QTest::newRow("no drops a faulty edit") << true << false << int(QMessageBox::No) << true
                                            << "1" << 0;
    QTest::newRow("cancel stays") << true << true << int(QMessageBox::Cancel) << false << "1"
                                  << 0;
}

void tst_ReportDesigner::closing()
{
    QFETCH(bool, edited);
    QFETCH(bool, valid);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, firm);
    QFETCH(int, hookCalls);
    int calls = 0;
    m_designer->setSaveHook([&](Report &, bool) { return ++calls > 0; });
    if (edited) {
        // The invalid variant breaks the closing tag, so the edit cannot be applied.
        const QString variable = valid ? firmTwo : "  <variable name=\"фирма\">2</variab>";
        setText(withLine(m_designer->editor()->toPlainText(), "<variable", variable));
    }
    QObject driver; // ends the wait for a question when the row is done
    bool asked = false;
    whenModal<QMessageBox>(&driver, [&](QMessageBox *box) {
        asked = true;
        QCOMPARE(box->text(), "Сохранить изменения в отчете?");
        // An answer of 0 falls back to Cancel, so an unexpected question does not close the
        // dialog.
        box->button(QMessageBox::StandardButton(answer ? answer : QMessageBox::Cancel))->click();
    });
    action(Constants::DesignerClose)->trigger();
    QCOMPARE(asked, edited);
    QCOMPARE(m_designer->isVisible(), !closed);
    QCOMPARE(m_report->variable("фирма"), firm);
    // The report is modified exactly when the edit reached it, which the firm value shows.
    QCOMPARE(m_report->isModified(), firm == "2");
    QCOMPARE(calls, hookCalls);
}

// A CDATA section that spans lines keeps its placeholders marked on every line, "[[" is no
// placeholder, and the template's markup after the section is coloured as markup again.
void tst_ReportDesigner::highlighterFollowsCDataAcrossLines()
{
    setText("<report version=\"1\">\n"
            "  <band type=\"summary\"><![CDATA[<p>[a]\n"
            "<b>[[x] [COUNT(b)]</b>\n"
            "]]></band>\n"
            "</report>");
    // Returns the format of the range that covers the first occurrence of the fragment in the
    // given block. Without such a range, or without the fragment, the default format comes back.
    const auto formatAt = [this](int line, const QString &fragment) {
        const QTextBlock block = m_designer->editor()->document()->findBlockByNumber(line);
        const int at = int(block.text().indexOf(fragment));
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.start <= at && at < range.start + range.length)
                return range.format;
        }
        return QTextCharFormat();
    };
    // The placeholder format must set a foreground colour, or the comparisons below would pass on
    // default formats.
    const QTextCharFormat placeholder = formatAt(1, "[a]");
    QVERIFY(placeholder.hasProperty(QTextFormat::ForegroundBrush));
    // A placeholder on a continuation line gets the same format as one on the CDATA's first line.
    // "[[x]" and HTML tags do not.
    QCOMPARE(formatAt(2, "[COUNT"), placeholder);
    QVERIFY(formatAt(2, "[[x]") != placeholder);
    QVERIFY(formatAt(2, "<b>") != placeholder);
    // After "]]>" the band's closing tag is coloured like the report's opening tag. An attribute
    // name has a format of its own, and HTML inside CDATA does not look like a template tag.
    QCOMPARE(formatAt(3, "</band>"), formatAt(0, "<report"));
    QVERIFY(formatAt(0, "version") != formatAt(0, "<report"));
    QVERIFY(formatAt(1, "<p>") != formatAt(1, "<band"));
}

void tst_ReportDesigner::openPageSource()
{
    // The designer is dropped before reloading for the same reason as in the preview test. The
    // larger window gives the page of bands more room.
    m_designer.reset();
    m_report->loadFromBytes(pageSource);
    m_designer = std::make_unique<DesignerDialog>(*m_report);
    m_designer->resize(1400, 900);
    m_designer->show();
    m_designer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_designer.get()));
}

BandEditor *tst_ReportDesigner::bandEditor(const QString &name) const
{
    // Bands and page editors share indexes, so the band's position in the current template picks
    // its editor. An unknown name gives nullptr.
    const QList<Band> &bands = m_designer->currentTemplate().bands;
    for (int i = 0; i < bands.size(); ++i) {
        if (bands.at(i).name == name)
            return m_designer->page()->editor(i);
    }
    return nullptr;
}

// Each kind of edit is one command: undo gives back the template before it, on the page and
// in the source, and redo the template after it.
void tst_ReportDesigner::editsUndoAndRedo_data()
{
    using Edit = DesignerEdit;
    using Check = TemplateCheck;
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Check>("done");
    // Typed through typeText because the text is Cyrillic. The two placeholders must come through
    // the typing unchanged.
    QTest::newRow("text typed") << Edit([](DesignerDialog *, BandEditor *title) {
        title->setFocus();
        title->moveCursor(QTextCursor::End);
        typeText(title, " Счёт");
    }) << Check([](const ReportTemplate &t) {
        return t.bands.at(0).text.contains("Счёт")
               && placeholders(t.bands.at(0).text) == QStringList({"firm.NAME", "firm.INN"});
    });
    QTest::newRow("format") << Edit([](DesignerDialog *designer, BandEditor *title) {
        title->setFocus();
        title->selectAll();
        // Bold on a whole selection shows in the band HTML as the CSS weight 700, and the
        // placeholders stay intact.
        designer->findChild<QAction *>(Constants::DesignerBold)->trigger();
    }) << Check([](const ReportTemplate &t) {
        return t.bands.at(0).text.contains("font-weight:700")
               && placeholders(t.bands.at(0).text) == QStringList({"firm.NAME", "firm.INN"});
    });
    QTest::newRow("band added") << Edit([](DesignerDialog *designer, BandEditor *) {
        // The new page footer is appended, giving five bands.
        designer->panel()->addBand(BandType::PageFooter);
    }) << Check([](const ReportTemplate &t) {
        return t.bands.size() == 5 && t.bands.last().type == BandType::PageFooter;
    });
    QTest::newRow("band removed") << Edit([](DesignerDialog *designer, BandEditor *) {
        // Index 3 is the summary band Total.
        designer->page()->setCurrentBand(3);
        designer->panel()->removeBand();
    }) << Check([](const ReportTemplate &t) {
        return t.bands.size() == 3 && !t.findBand("Total");
    });
    QTest::newRow("band moved") << Edit([](DesignerDialog *designer, BandEditor *) {
        // Index 2 is PayRows. Moving it up swaps it with FirmRow.
        designer->page()->setCurrentBand(2);
        QVERIFY(!designer->panel()->canMoveBand(1)); // the summary prints after the data
        designer->panel()->moveBand(-1);
    }) << Check([](const ReportTemplate &t) {
        return t.bands.at(1).name == "PayRows" && t.bands.at(2).name == "FirmRow";
    });
    QTest::newRow("band property") << Edit([](DesignerDialog *designer, BandEditor *) {
        // Index 1 is FirmRow. The first check box the panel holds is the one the check shows to
        // set startNewPage.
        designer->page()->setCurrentBand(1);
        designer->panel()->findChild<QCheckBox *>()->click();
    }) << Check([](const ReportTemplate &t) { return t.bands.at(1).startNewPage; });
    QTest::newRow("dataset SQL") << Edit([](DesignerDialog *designer, BandEditor *) {
        // Row 1 of the dataset list is pays. Its SQL gets a plain ASCII suffix typed at its end.
        designer->panel()->dataSetList()->setCurrentRow(1);
        auto *sql = designer->panel()->findChild<QPlainTextEdit *>("Rpt.Designer.Sql");
        sql->setFocus();
        sql->moveCursor(QTextCursor::End);
        QTest::keyClicks(sql, " order by paydate");
    }) << Check([](const ReportTemplate &t) {
        return t.dataSets.at(1).sql.endsWith(":ID order by paydate");
    });
    QTest::newRow("page setup") << Edit([](DesignerDialog *designer, BandEditor *) {
        QObject driver; // ends the wait for the dialog when the row is done
        whenModal<PageSetupDialog>(&driver, [](PageSetupDialog *dialog) {
            // The page setup dialog's fields are found by object name and the dialog is accepted.
            dialog->findChild<QComboBox *>("font")->setCurrentText("Times New Roman");
            dialog->findChild<QDoubleSpinBox *>("marginLeft")->setValue(25);
            dialog->accept();
        });
        designer->findChild<QAction *>(Constants::DesignerPageSetup)->trigger();
    }) << Check([](const ReportTemplate &t) {
        return t.page.fontFamily == "Times New Roman" && t.page.margins.left() == 25;
    });
    QTest::newRow("source edit") << Edit([](DesignerDialog *designer, BandEditor *) {
        designer->showSource();
        // The first insert replaces the selection found, "Итого", and the second continues after
        // it. Both must make a single command.
        QTextCursor cursor = designer->editor()->document()->find("Итого");
        cursor.insertText("Всего");
        cursor.insertText(" за год");
        // showPage returns true only when the source reads, so the edit reaches the page.
        QVERIFY(designer->showPage());
    }) << Check([](const ReportTemplate &t) {
        return t.bands.at(3).text == "<p>Всего за год</p>";
    });
}

void tst_ReportDesigner::editsUndoAndRedo()
{
    QFETCH(DesignerEdit, edit);
    QFETCH(TemplateCheck, done);
    openPageSource();
    // The template and the source text are kept to compare after undo.
    const ReportTemplate before = m_designer->currentTemplate();
    const QString sourceBefore = m_designer->editor()->toPlainText();
    edit(m_designer.get(), bandEditor("Title"));
    m_designer->activateWindow(); // the keys below are the window's, also after a dialog
    QVERIFY(QTest::qWaitForWindowActive(m_designer.get()));
    const ReportTemplate after = m_designer->currentTemplate();
    QVERIFY(done(after));
    QVERIFY(m_designer->isModified());
    // Each kind of edit, however many keys or inserts it took, must leave exactly one command.
    QCOMPARE(m_designer->undoStack()->count(), 1);

    // The platform's standard undo shortcut undoes the command.
    QTest::keySequence(m_designer.get(), QKeySequence::Undo);
    QVERIFY(m_designer->currentTemplate() == before);
    // Each page editor must show its band's original HTML again.
    for (int i = 0; i < before.bands.size(); ++i)
        QCOMPARE(m_designer->page()->editor(i)->shownHtml(), before.bands.at(i).text);
    QVERIFY(!m_designer->isModified());
    m_designer->showSource();
    // The source is the file's text again, comments included.
    QCOMPARE(m_designer->editor()->toPlainText(), sourceBefore); // the file's own bytes again

    // Ctrl+Y redoes the command. The source must then read back to the same template as after the
    // edit.
    QTest::keyClick(m_designer.get(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(m_designer->currentTemplate() == after);
    QVERIFY(TemplateReader::read(m_designer->editor()->toPlainText().toUtf8()) == after);
    QVERIFY(m_designer->showPage());
    // Redo moves back through the stack without pushing a new command.
    QCOMPARE(m_designer->undoStack()->count(), 1);
}

// A cross table is added like any band; its dataset, fields, function and totals are set on
// the panel, whose cross table fields show for a cross table only.
void tst_ReportDesigner::crossTableSetUpOnThePanel()
{
    openPageSource();
    DesignPanel *panel = m_designer->panel();
    auto *rowKey = panel->findChild<QLineEdit *>("Rpt.Designer.CrossTab.rowKey");
    QVERIFY(rowKey);
    // Band 1 is a master data band, so the cross table fields stay hidden.
    m_designer->page()->setCurrentBand(1);
    QVERIFY(!rowKey->isVisibleTo(panel));
    panel->addBand(BandType::CrossTab);
    QVERIFY(rowKey->isVisibleTo(panel));
    // Each pair is an object-name suffix and the text typed into that line edit.
    const std::pair<const char *, const char *> typed[] = {
        {"rowKey", "ID"}, {"rowTitle", "NAME"}, {"columnKey", "PAYDATE"}, {"cell", "COST"},
        {"corner", "Firm"}};
    for (const auto &[field, text] : typed) {
        auto *edit = panel->findChild<QLineEdit *>(QStringLiteral("Rpt.Designer.CrossTab.")
                                                   + QLatin1String(field));
        QVERIFY2(edit, field);
        edit->setFocus();
        QTest::keyClicks(edit, QLatin1String(text));
    }
    auto *aggregate = panel->findChild<QComboBox *>("Rpt.Designer.CrossTab.aggregate");
    // setCurrentIndex does not emit activated, which comes only from a user's choice, so it is
    // emitted by hand.
    aggregate->setCurrentIndex(int(Aggregate::Max));
    emit aggregate->activated(int(Aggregate::Max));
    // Clicking the box turns column totals off, as the expected setup below shows.
    panel->findChild<QCheckBox *>("Rpt.Designer.CrossTab.columnTotals")->click();

    const ReportTemplate after = m_designer->currentTemplate();
    const Band *found = after.findBand(BandType::CrossTab);
    QVERIFY(found);
    const Band &band = *found;
    // The band carries firm as its dataset, though none was typed.
    QCOMPARE(band.dataSet, "firm");
    CrossTabSetup expected;
    expected.rowKey = "ID";
    expected.rowTitle = "NAME";
    expected.columnKey = "PAYDATE";
    expected.cell = "COST";
    expected.corner = "Firm";
    expected.aggregate = Aggregate::Max;
    expected.columnTotals = false;
    QCOMPARE(band.crossTab, expected);
    m_designer->showSource();
    // The source written for the cross table must read back to the same template.
    QVERIFY(TemplateReader::read(m_designer->editor()->toPlainText().toUtf8()) == after);
    QVERIFY(m_designer->showPage());
}

// A placeholder is one character: Delete and Backspace take it whole, never a part of it.
void tst_ReportDesigner::chipIsDeletedWhole()
{
    openPageSource();
    BandEditor *title = bandEditor("Title");
    // The title's two placeholders are shown as chips in the band document.
    QCOMPARE(BandDocument::chips(title->document()), QStringList({"[firm.NAME]", "[firm.INN]"}));
    title->setFocus();
    QTextCursor cursor = title->textCursor();
    // "Фирма " is six characters, so position 6 sits just before the NAME chip. Delete removes it,
    // then End and Backspace remove the INN chip at the end.
    cursor.setPosition(6);
    title->setTextCursor(cursor);
    QTest::keyClick(title, Qt::Key_Delete);
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClick(title, Qt::Key_Backspace);
    const QString text = m_designer->currentTemplate().bands.at(0).text;
    QCOMPARE(placeholders(text), QStringList());
    // No part of either placeholder may remain, only the text around them.
    QVERIFY2(!text.contains("firm") && !text.contains("[") && text.contains("Фирма , ИНН "),
             qPrintable(text));
    // After one undo both placeholders are back.
    m_designer->undoStack()->undo();
    QCOMPARE(placeholders(m_designer->currentTemplate().bands.at(0).text),
             QStringList({"firm.NAME", "firm.INN"}));
}

// A field dragged from the tree lands where it is dropped, as its placeholder.
void tst_ReportDesigner::fieldDroppedBecomesItsPlaceholder()
{
    openPageSource();
    TemplateTree *tree = m_designer->tree();
    QTreeWidgetItem *cost = child(child(tree->dataSetsNode(), "pays"), "COST");
    QVERIFY(cost);
    // The tree's own drag data for COST, the same data a real drag would carry. The unique_ptr
    // owns it.
    std::unique_ptr<QMimeData> data(tree->model()->mimeData({tree->indexFromItem(cost)}));
    QVERIFY(data);
    BandEditor *total = bandEditor("Total");
    QTextCursor at(total->document());
    // "Итого" is five characters, so position 5 is just after it.
    at.setPosition(5); // after "Итого"
    const QPoint point = total->cursorRect(at).center();
    // Enter, move and drop are sent in that order, as a real drag delivers them to the viewport.
    QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(total->viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(total->viewport(), &move);
    QDropEvent drop(point, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(total->viewport(), &drop);
    const QString text = m_designer->currentTemplate().bands.at(3).text;
    QCOMPARE(placeholders(text), QStringList{"pays.COST"});
    // The placeholder lands directly after the word, and the drop is one undo command.
    QVERIFY2(text.contains("Итого[pays.COST]"), qPrintable(text));
    QCOMPARE(m_designer->undoStack()->count(), 1);
}

void tst_ReportDesigner::doubleClickOnThePageInsertsAChip_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("field") << QStringList{"Наборы данных", "firm", "INN"} << "firm.INN";
    QTest::newRow("variable") << QStringList{"Переменные", "фирма = 1"} << "фирма";
    // A function's chip carries its argument names from the signature, so Twice(x) is expected and
    // not Twice().
    QTest::newRow("function with its arguments")
        << QStringList{"Функции", "Тестовые функции", "function Twice(x: double): double"}
        << "Twice(x)";
}

void tst_ReportDesigner::doubleClickOnThePageInsertsAChip()
{
    QFETCH(QStringList, path);
    QFETCH(QString, placeholder);
    openPageSource();
    TemplateTree *tree = m_designer->tree();
    QTreeWidgetItem *item = treeItem(path);
    QVERIFY(item);
    BandEditor *total = bandEditor("Total");
    total->setFocus();
    // The cursor is put at the end of the Total band, where the insert must land.
    total->moveCursor(QTextCursor::End);
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    const QString text = m_designer->currentTemplate().bands.at(3).text;
    QCOMPARE(placeholders(text), QStringList{placeholder});
    // The single placeholder follows the band's text directly.
    QVERIFY2(text.contains("Итого[" + placeholder + "]"), qPrintable(text));
}

// A source that does not read keeps the source tab, with the reader's message and line.
void tst_ReportDesigner::faultySourceStaysInTheSourceTab()
{
    openPageSource();
    m_designer->showSource();
    const QString text = m_designer->editor()->toPlainText();
    const int line = lineOf(text, "name=\"FirmRow\"");
    // The FirmRow line gets a misspelled closing tag, so the source no longer reads.
    m_designer->editor()->setPlainText(withLine(
        text, "name=\"FirmRow\"", "  <band type=\"masterData\" name=\"F\"><![CDATA[x]]></bnd>"));
    auto *tabs = m_designer->findChild<QTabWidget *>(Constants::DesignerTabs);
    // Asking for the page tab (index 0) is refused, and the source tab (index 1) stays current.
    tabs->setCurrentIndex(0);
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY2(status().startsWith(QString("Ошибка в шаблоне отчета, строка %1:").arg(line)),
             qPrintable(status()));
    // The status names the faulty line and the editor marks the same line.
    QCOMPARE(m_designer->editor()->errorLine(), line);
    // No command is pushed, and the designer's template is still the report's.
    QCOMPARE(m_designer->undoStack()->count(), 0);
    QVERIFY(m_designer->currentTemplate() == m_report->reportTemplate());
}

// What the designer does not know stays through an edit on the page and a save.
void tst_ReportDesigner::visualEditKeepsCommentsAndUnknownAttributes()
{
    // The hook stores the bytes it is given and accepts.
    openPageSource();
    QByteArray saved;
    m_designer->setSaveHook([&](Report &report, bool) {
        saved = report.saveToBytes();
        return true;
    });
    QVERIFY(m_designer->save(false));
    // A save without an edit hands back the original bytes exactly.
    QCOMPARE(saved, QByteArray(pageSource)); // unchanged: the same bytes
    BandEditor *pays = bandEditor("PayRows");
    pays->setFocus();
    pays->moveCursor(QTextCursor::End);
    // An edit on the page forces the template to be written anew before the next save.
    typeText(pays, " руб.");
    QVERIFY(m_designer->save(false));
    // The comments and the attributes the designer does not know must be in the new bytes.
    for (const char *kept : {"<!-- счёт: правил Иванов -->", "<!-- строки платежей -->",
                             "note=\"из окна фирм\"", "height=\"12\""})
        QVERIFY2(saved.contains(kept), kept);
    const ReportTemplate read = TemplateReader::read(saved);
    QVERIFY(read.bands.at(2).text.contains("руб."));
    // FirmRow keeps its one unknown attribute, height.
    QCOMPARE(read.bands.at(1).kept.attributes.size(), 1);
    // A successful save leaves the designer unmodified.
    QVERIFY(!m_designer->isModified());
}

void tst_ReportDesigner::recentFilesOutliveTheDesigner()
{
    m_report->setFileName("recent-test.fr3");
    m_designer->setSaveHook([](Report &, bool) { return true; });
    // The save records the file name in the settings.
    QVERIFY(m_designer->save(false));
    m_designer.reset();
    // recentFiles is static and reads the settings, so the list outlives the dialog.
    QCOMPARE(DesignerDialog::recentFiles().first(), "recent-test.fr3");
    // A new dialog fills its recent menu from the same settings.
    m_designer = std::make_unique<DesignerDialog>(*m_report);
    auto *menu = m_designer->findChild<QMenu *>(QLatin1String(Constants::DesignerRecentMenu));
    QCOMPARE(menu->actions().first()->text(), "recent-test.fr3");
}

void tst_ReportDesigner::openReportAsksThenLoads_data()
{
    QTest::addColumn<bool>("edited");
    // NoButton means no question is expected. Otherwise, it is the button clicked.
    QTest::addColumn<int>("answer"); // to the question about the unsaved edit
    QTest::addColumn<bool>("loaded");
    // With nothing edited the report loads at once. After a dropped edit it also loads. A cancel
    // keeps the old report and its edit.
    QTest::newRow("nothing edited") << false << int(QMessageBox::NoButton) << true;
    QTest::newRow("edit dropped") << true << int(QMessageBox::No) << true;
    QTest::newRow("cancelled") << true << int(QMessageBox::Cancel) << false;
}

// «Открыть отчет» lists what the program keeps and loads the choice, the title naming it; an
// unsaved edit is asked about first. A designer on no report says so in its title.
void tst_ReportDesigner::openReportAsksThenLoads()
{
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(bool, loaded);
    // With no open hooks set, the open menu is disabled.
    QVERIFY(!m_designer->openMenu()->isEnabled());
    QStringList offered;
    // The first hook fills the menu and reports a choice through `chosen`. The second loads the
    // chosen entry into the report, here by clearing it and naming it after the entry.
    m_designer->setOpenHooks(
        [&offered](QMenu *menu, const std::function<void(QAction *)> &chosen) {
            QAction *item = menu->addAction(QStringLiteral("Справка о членстве"));
            QObject::connect(item, &QAction::triggered, item, [item, chosen] { chosen(item); });
            offered.append(item->text());
        },
        [](QAction *item, Report &report) {
            report.clear();
            report.setFileName(item->text());
        });
    QVERIFY(m_designer->openMenu()->isEnabled());
    // aboutToShow is emitted by hand to fill the menu without showing it.
    emit m_designer->openMenu()->aboutToShow();
    QCOMPARE(offered, QStringList({QStringLiteral("Справка о членстве")}));
    if (edited)
        setText(m_designer->editor()->toPlainText() + QStringLiteral("<!-- правка -->"));
    bool asked = false;
    // A box is awaited only when a question is expected.
    if (answer != QMessageBox::NoButton) {
        whenModal<QMessageBox>(this, [&asked, answer](QMessageBox *box) {
            asked = true;
            box->button(QMessageBox::StandardButton(answer))->click();
        });
    }
    // Triggering the only entry starts the load, asking first when there is an edit.
    m_designer->openMenu()->actions().constFirst()->trigger();
    QCOMPARE(asked, edited);
    QCOMPARE(m_designer->windowTitle(),
             loaded ? QStringLiteral("Дизайнер отчета - Справка о членстве")
                    : QStringLiteral("Дизайнер отчета - bill.fr3"));
    // A cancelled load keeps the designer modified. A completed one shows the loaded report's own
    // bytes.
    QCOMPARE(m_designer->isModified(), !loaded);
    if (loaded)
        QCOMPARE(m_designer->editor()->toPlainText().toUtf8(), m_report->saveToBytes());

    // A report with no file name gives the title for a report not saved in the database.
    Report blank;
    DesignerDialog onNothing(blank);
    QCOMPARE(onNothing.windowTitle(),
             QStringLiteral("Дизайнер отчета - новый отчет, не сохранен в базе"));
}

// QTEST_MAIN supplies main with a QApplication. The moc include is needed because the class holds
// Q_OBJECT in this source file.
QTEST_MAIN(tst_ReportDesigner)
#include "tst_reportdesigner.moc"
