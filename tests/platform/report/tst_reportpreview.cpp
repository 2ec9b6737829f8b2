/*
 * Tests the report preview window over a test database whose three firms each give one certificate
 * page, covering navigation, find, zoom, export, page setup, printing and preparing again after
 * edits. initTestCase fills the shared database once. For each test, init builds a freshly
 * prepared Report and a shown TestPreview over it, and cleanup resets the window before the report
 * it was built from. Modal dialogs are answered by callbacks registered through whenModal before
 * the command that opens them is triggered. The preparation tests drive PreparationDialog and
 * prepareWithProgress directly, with scripts that never return.
 */
#include "TestDatabase.h"
#include "ModalDriver.h"

#include "platform/db/Database.h"
#include "platform/report/FunctionRegistry.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ui/PageFinder.h"
#include "platform/report/ui/PageSetupDialog.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/report/ui/PageView.h"
#include "platform/report/ui/PreparationDialog.h"
#include "platform/report/ui/PreviewWindow.h"
#include "platform/report/ui/ReportPrinting.h"
#include "platform/report/ui/ReportUiConstants.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace Rpt;

namespace {

// A preview whose export asks no one: the file name comes from the test, and the files the
// preview would open are only noted.
class TestPreview : public PreviewWindow
{
public:
    using PreviewWindow::PreviewWindow;

    // File name handed back as the user's choice. The exports test empties it to stand for a
    // cancelled dialog, after which nothing must be opened.
    QString answer;
    // Name the preview proposed, kept so a test can check it is the report's file name with the
    // format's suffix.
    QString proposed;
    // Every file or folder the preview asked to open, in call order; tests clear it between steps.
    QStringList opened;

protected:
    // Records the proposal and returns answer as it stands, so no dialog blocks the test; the
    // format argument is not used.
    QString askExportFileName(ExportFormat, const QString &proposedName) override
    {
        proposed = proposedName;
        return answer;
    }
    // Appends instead of opening, so the test can compare the list with the exported file or its
    // folder.
    void openExportedFile(const QString &fileName) override { opened.append(fileName); }
};

} // namespace

// The preview over a real database: three firms, one certificate page each, so the page of
// every firm is known. Navigation, find, zoom, export, page setup, printing and the edit
// command.
class tst_ReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void titleAndEditCommand();
    void navigation_data();
    void navigation();
    void find_data();
    void find();
    void findMarksTheWordInItsCell();
    void findInABandPrintedInPieces();
    void zoom_data();
    void zoom();
    void exports_data();
    void exports();
    void editHandlerPreparesAgain_data();
    void editHandlerPreparesAgain();
    void silentAbortShowsNoBox_data();
    void silentAbortShowsNoBox();
    void pageSetupChangesTheTemplate();
    void printing_data();
    void printing();
    void interruptedPreparation_data();
    void interruptedPreparation();
    void preparationOnItsThread();
    void previewKeepsItsPagesWhenInterrupted();

private:
    // Looks up a window action by its object name, searching all children; a wrong id gives null
    // and fails at the call.
    QAction *action(const char *id) const
    {
        return m_window->findChild<QAction *>(QLatin1String(id));
    }
    // Same lookup as action, for any child type, such as the page box, find box or zoom box.
    template<typename T>
    T *part(const char *id) const
    {
        return m_window->findChild<T *>(QLatin1String(id));
    }
    // The page number box: value is 1-based and the suffix carries the total, so its text reads «1
    // из 3» on the first of three pages.
    QSpinBox *pageBox() const { return part<QSpinBox>(Constants::PreviewPageBox); }
    // Certificate template: one data set over the firms with id up to 3, a master band per firm
    // and a page footer numbering the pages.
    static ReportTemplate certificates();

    // Owns the test database for the whole run; m_database is the connection made from it.
    std::unique_ptr<TestDatabase> m_test;
    // Filled once in initTestCase; every Report in the tests receives its raw pointer through
    // setDatabase.
    std::unique_ptr<Db::Database> m_database;
    // Rebuilt by init for every test, so template, copies and modified state do not carry from one
    // test to the next.
    std::unique_ptr<Report> m_report;
    // Built from *m_report, so cleanup resets it before the report.
    std::unique_ptr<TestPreview> m_window;
};

ReportTemplate tst_ReportPreview::certificates()
{
    ReportTemplate t;
    // Ordering by id puts Альфа, Бета and Гамма on pages 1, 2 and 3, which the find and navigation
    // rows rely on.
    t.dataSets = {{"firms", {}, "select id, name, inn from firm where id <= 3 order by id", 0}};
    // Bracketed placeholders are filled per row from the firms data set, and in the footer with
    // the page number and page total.
    t.bands = {
        {BandType::MasterData, "Firm", "firms", {}, {}, true,
         "<h2>Свидетельство</h2><table border=1 cellpadding=4><tr><td>Фирма</td>"
         "<td>[firms.NAME]</td></tr><tr><td>ИНН</td><td>[firms.INN]</td></tr></table>",
         0},
        {BandType::PageFooter, "Footer", {}, {}, {}, false,
         "<p align=center>Страница [Page] из [TotalPages]</p>", 0},
    };
    return t;
}

void tst_ReportPreview::initTestCase()
{
    // Created once for all tests; if the database could not be made, isValid fails the run here.
    m_test = std::make_unique<TestDatabase>();
    QVERIFY(m_test->isValid());
    m_database = m_test->connect();
    // Inserts ids 1 to 3 with inn 7700000000 + i and ogrn 1027700000000 + i. Firm 3, Гамма,
    // therefore has inn 7700000002, the number the find test searches for.
    const char *names[] = {"Альфа", "Бета", "Гамма"};
    for (int i = 0; i < 3; ++i) {
        m_database->queryValue(
            "insert into firm (id, opf, name, inn, ogrn) values (?, 'ООО', ?, ?, ?)", 0,
            {i + 1, QString::fromUtf8(names[i]), 7700000000LL + i, 1027700000000LL + i});
    }
}

void tst_ReportPreview::init()
{
    // A fresh report per test, pointed at the shared connection.
    m_report = std::make_unique<Report>();
    m_report->setDatabase(m_database.get());
    m_report->setFileName("bill.fr3");
    m_report->setReportTemplate(certificates());
    // Cleared after setting the template, so page setup can check that only its own change marks
    // the report modified.
    m_report->setModified(false);
    // Prepared before the window is built, so the preview opens on three ready pages.
    m_report->prepare();
    m_window = std::make_unique<TestPreview>(*m_report);
    m_window->resize(900, 700);
    // The window must be active before key clicks reach it; qWaitForWindowActive fails the test
    // otherwise.
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_ReportPreview::cleanup()
{
    // Window first, since it was built over the report.
    m_window.reset();
    m_report.reset();
}

// The title adds the report's file name after a dash. The edit command is visible only while an
// edit handler is set, and setting an empty handler hides it again.
void tst_ReportPreview::titleAndEditCommand()
{
    QCOMPARE(m_window->windowTitle(), "Предварительный просмотр - bill.fr3");
    QVERIFY(!action(Constants::PreviewEdit)->isVisible());
    m_window->setEditHandler([](QWidget *) {});
    QVERIFY(action(Constants::PreviewEdit)->isVisible());
    m_window->setEditHandler({});
    QVERIFY(!action(Constants::PreviewEdit)->isVisible());

    // A report with no file name and no template: the title has no name, there are no pages, and
    // printing is disabled.
    Report unnamed;
    PreviewWindow window(unnamed);
    QCOMPARE(window.windowTitle(), "Предварительный просмотр");
    QCOMPARE(window.pageView()->pageCount(), 0);
    QVERIFY(!window.findChild<QAction *>(QLatin1String(Constants::PreviewPrint))->isEnabled());
}

// Each row starts on page 1 of 3 and ends on `page` (1-based), which the box then shows.
void tst_ReportPreview::navigation_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("page");
    QTest::newRow("next command") << "next" << 2;
    QTest::newRow("last command") << "last" << 3;
    QTest::newRow("next twice, then previous") << "next next previous" << 2;
    QTest::newRow("last, then first") << "last first" << 1;
    QTest::newRow("PgDn key") << "PgDn" << 2;
    QTest::newRow("End key, then PgUp") << "End PgUp" << 2;
    QTest::newRow("number typed in the box") << "box3" << 3;
    QTest::newRow("scrolled to the end") << "scrollEnd" << 3;
    QTest::newRow("scrolled to the middle sheet") << "scrollMiddle" << 2;
}

void tst_ReportPreview::navigation()
{
    QFETCH(QString, step);
    QFETCH(int, page);
    PageView *view = m_window->pageView();
    QCOMPARE(view->pageCount(), 3);
    QCOMPARE(pageBox()->text(), "1 из 3");
    QVERIFY(!action(Constants::PreviewPreviousPage)->isEnabled());
    // Step words that name window commands. Anything else is a page key, the typed number or a
    // scroll.
    const QHash<QString, const char *> commands = {
        {"next", Constants::PreviewNextPage},   {"previous", Constants::PreviewPreviousPage},
        {"first", Constants::PreviewFirstPage}, {"last", Constants::PreviewLastPage}};
    const QHash<QString, Qt::Key> keys = {
        {"PgDn", Qt::Key_PageDown}, {"PgUp", Qt::Key_PageUp}, {"End", Qt::Key_End}};
    // Focus on the view, so the page keys go to it rather than to the box.
    view->setFocus();
    // Steps are space-separated and run in order. For example, "End PgUp" goes to page 3 and then
    // back to 2.
    for (const QString &part : step.split(' ')) {
        if (commands.contains(part)) {
            action(commands.value(part))->trigger();
        } else if (keys.contains(part)) {
            QTest::keyClick(view, keys.value(part));
        } else if (part == "box3") {
            // Selecting first replaces the shown number, so typing 3 gives 3 rather than appending
            // a digit.
            pageBox()->selectAll();
            QTest::keyClicks(pageBox(), "3");
            QTest::keyClick(pageBox(), Qt::Key_Return);
        } else if (part == "scrollEnd") {
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        } else {
            // scrollMiddle: sheet 1 is the second page. Scrolling by its top minus 10 brings that
            // top to 10 pixels below the viewport's top, which must make it current.
            const QRect middle = view->sheetRect(1);
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->value()
                                                + middle.top() - 10);
        }
    }
    // currentPage is 0-based, while the box and the rows are 1-based.
    QCOMPARE(view->currentPage(), page - 1);
    QCOMPARE(pageBox()->value(), page);
    // Next is disabled only on the last of the three pages, and First only on page 1.
    QCOMPARE(action(Constants::PreviewNextPage)->isEnabled(), page < 3);
    QCOMPARE(action(Constants::PreviewFirstPage)->isEnabled(), page > 1);
    // The current sheet must also be scrolled into view, not merely numbered.
    QVERIFY(view->sheetRect(page - 1).intersects(view->viewport()->rect()));
}

// Enter in the box finds the next match from the current page on, going round at the end.
void tst_ReportPreview::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("page"); // 1-based; 0 for not found
    QTest::newRow("a firm of page 2") << "Бета" << 1 << 2;
    QTest::newRow("in other case") << "бЕТа" << 1 << 2;
    QTest::newRow("a word of every page, third time") << "свидетельство" << 3 << 3;
    QTest::newRow("going round past the last page") << "свидетельство" << 4 << 1;
    QTest::newRow("a number in a table cell") << "7700000002" << 1 << 3;
    QTest::newRow("missing") << "Омега" << 1 << 0;
}

void tst_ReportPreview::find()
{
    QFETCH(QString, text);
    QFETCH(int, presses);
    QFETCH(int, page);
    // The find command must move focus to the find box, so the typed text lands there.
    action(Constants::PreviewFind)->trigger();
    auto *box = part<QLineEdit>(Constants::PreviewFindBox);
    QVERIFY(box->hasFocus());
    // One key event carries the whole string, so Cyrillic text is typed without key codes for its
    // letters.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &typed);
    // Return runs the first search, and each further press is an F3 to the window. A word on every
    // page with 4 presses goes to pages 1, 2, 3 and then round to 1.
    QTest::keyClick(box, Qt::Key_Return);
    for (int i = 1; i < presses; ++i)
        QTest::keyClick(m_window.get(), Qt::Key_F3);
    PageView *view = m_window->pageView();
    auto *status = part<QLabel>(Constants::PreviewFindStatus);
    // Not found: the message is shown, no page is highlighted, and the view stays on page 1.
    if (page == 0) {
        QCOMPARE(status->text(), "Текст не найден");
        QCOMPARE(view->highlightPage(), -1);
        QCOMPARE(view->currentPage(), 0);
        return;
    }
    // A hit clears the status, and the highlight, the current page and the box all show its page.
    QCOMPARE(status->text(), QString());
    QCOMPARE(view->highlightPage(), page - 1);
    QCOMPARE(view->currentPage(), page - 1);
    QCOMPARE(pageBox()->value(), page);
}

// The mark stands where the word is painted: in the table's second cell, on the right page.
void tst_ReportPreview::findMarksTheWordInItsCell()
{
    const PreparedReport &pages = m_window->pageView()->preparedReport();
    // Searched through PageFinder from no previous match, starting at page index 0; Гамма lies on
    // page index 2.
    const std::optional<TextMatch> match = PageFinder::findNext(pages, "Гамма", std::nullopt, 0);
    QVERIFY(match);
    QCOMPARE(match->page, 2);
    const QList<QRectF> rects = PageFinder::matchRects(pages, *match);
    QCOMPARE(rects.size(), 1);
    // Фирма is searched with TextMatch{2, 0, 0, 0} as the previous match, so it is found on the
    // same page. The name's mark must share the label's row centre and lie to its right.
    const QRectF firmLabel = PageFinder::matchRects(
        pages, *PageFinder::findNext(pages, "Фирма", TextMatch{2, 0, 0, 0}, 0)).value(0);
    QCOMPARE(rects.first().center().y(), firmLabel.center().y());
    QVERIFY(rects.first().left() > firmLabel.right());
    // The mark's width must be within half the word's advance in the band's default font, so it
    // covers the word and not the whole cell.
    const qreal charWidth = QFontMetricsF(pages.laidOutPage(2).bands[0].document->defaultFont())
                                .horizontalAdvance("Гамма");
    QVERIFY(qAbs(rects.first().width() - charWidth) < charWidth / 2);
}

// A band taller than a page goes on in pieces over two pages; each word is found on the page
// whose piece shows it, and marked where that piece shows it.
void tst_ReportPreview::findInABandPrintedInPieces()
{
    // Built by hand, without a Report: one document of 40 paragraphs, split at half its height
    // across two pages.
    PreparedReport pages;
    QString html;
    for (int line = 1; line <= 40; ++line)
        html += QString("<p>Строка %1</p>").arg(line);
    const auto document = PreparedReport::createDocument(html, pages.page, 300);
    const qreal half = document->size().height() / 2;
    // First piece, placed at top 20 with the height of the upper half.
    PlacedBand first{"Tall", BandType::Summary, html, 20, half, document};
    // The rest copies the band, but starts at the page top, shows the document from offset half
    // onward and is marked continued.
    PlacedBand rest = first;
    rest.top = 0;
    rest.offset = half;
    rest.height = document->size().height() - half;
    rest.continued = true;
    pages.pages = {PreparedPage{{first}}, PreparedPage{{rest}}};

    // Paragraph 40 lies in the lower half, so it is found on page index 1. Its mark must fall
    // within the piece's height on that page, not at its position in the whole document.
    std::optional<TextMatch> match = PageFinder::findNext(pages, "Строка 40", std::nullopt, 0);
    QVERIFY(match);
    QCOMPARE(match->page, 1);
    const QRectF last = PageFinder::matchRects(pages, *match).value(0);
    QVERIFY(last.top() >= 0 && last.bottom() <= rest.height + 1);

    // Searching from page index 1, Строка 3 first matches inside Строка 30, since paragraph 3 is
    // shown only on the first page.
    match = PageFinder::findNext(pages, "Строка 3", std::nullopt, 1); // from page 2 on
    QVERIFY(match);
    QCOMPARE(match->page, 1);
    QCOMPARE(document->toPlainText().mid(match->start, 9), "Строка 30"); // not line 3 above
    QVERIFY(PageFinder::matchRects(pages, *match).value(0).top() >= 0);
    // Continuing from that match gives the next occurrence, Строка 31.
    const std::optional<TextMatch> next = PageFinder::findNext(pages, "Строка 3", match, 0);
    QCOMPARE(document->toPlainText().mid(next->start, 9), "Строка 31");

    // From page 0 the first hit is paragraph 3 itself, followed by a newline in the plain text.
    // Its mark sits at or below the piece's top of 20.
    match = PageFinder::findNext(pages, "Строка 3", std::nullopt, 0);
    QCOMPARE(match->page, 0);
    QCOMPARE(document->toPlainText().mid(match->start, 9), "Строка 3\n");
    QVERIFY(PageFinder::matchRects(pages, *match).value(0).top() >= 20);
}

void tst_ReportPreview::zoom_data()
{
    QTest::addColumn<QString>("choice"); // chosen in the box first, if any
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("percent"); // 0: fitted, checked by the sheet's size
    QTest::newRow("fit width") << "По ширине" << "" << "По ширине" << 0;
    QTest::newRow("whole page") << "Страница целиком" << "" << "Страница целиком" << 0;
    QTest::newRow("chosen 150%") << "150%" << "" << "150%" << 150;
    QTest::newRow("plus key") << "" << "+" << "150%" << 150;
    QTest::newRow("minus key twice") << "" << "--" << "50%" << 50;
    QTest::newRow("minus key past the smallest step") << "" << "---" << "50%" << 50;
    QTest::newRow("plus from whole page") << "Страница целиком" << "+" << "75%" << 75;
}

void tst_ReportPreview::zoom()
{
    QFETCH(QString, choice);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(int, percent);
    PageView *view = m_window->pageView();
    auto *box = part<QComboBox>(Constants::PreviewZoomBox);
    // Every row starts at 100%.
    QCOMPARE(box->currentText(), "100%");
    QCOMPARE(view->zoom(), 1.0);
    if (!choice.isEmpty()) {
        const int index = box->findText(choice);
        QVERIFY(index >= 0);
        // setCurrentIndex alone does not emit activated, the signal for a user's choice, so it is
        // emitted by hand.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    view->setFocus();
    // Each '+' or '-' is one zoom key. The rows expect 150% after one plus, 50% after two minuses,
    // and no change past that.
    for (QChar key : std::as_const(keys))
        QTest::keyClick(view, key == '+' ? Qt::Key_Plus : Qt::Key_Minus);
    QCOMPARE(box->currentText(), shown);
    const QRect sheet = view->sheetRect(view->currentPage());
    const QSize space = view->viewport()->size();
    // Fixed zooms are checked by their percent. Fitted ones are checked by the sheet filling the
    // viewport's width or height to within 50 pixels.
    if (percent > 0) {
        QCOMPARE(qRound(view->zoom() * 100), percent);
    } else if (shown == "По ширине") {
        QVERIFY(sheet.width() <= space.width() && sheet.width() > space.width() - 50);
        // Fitting the width makes the portrait sheet taller than the view.
        QVERIFY(sheet.height() > space.height());
    } else {
        QVERIFY(sheet.height() <= space.height() && sheet.height() > space.height() - 50);
    }
}

void tst_ReportPreview::exports_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("starts");
    // Each row gives the command, the suffix and the bytes the written file must start with. The
    // text row also checks that the label and value are joined by a tab.
    QTest::newRow("pdf") << Constants::PreviewExportPdf << "pdf" << QByteArray("%PDF-");
    QTest::newRow("html") << Constants::PreviewExportHtml << "html"
                          << QByteArray("<!DOCTYPE html>");
    QTest::newRow("odt") << Constants::PreviewExportOdt << "odt" << QByteArray("PK\x03\x04");
    QTest::newRow("text") << Constants::PreviewExportText << "txt"
                          << QByteArray("Свидетельство\nФирма\tАльфа");
}

void tst_ReportPreview::exports()
{
    QFETCH(QString, command);
    QFETCH(QString, suffix);
    QFETCH(QByteArray, starts);
    QTemporaryDir dir;
    // The answered name differs from the proposed one, which proves the file is written where the
    // dialog said.
    m_window->answer = dir.filePath("свидетельства." + suffix);
    action(command.toLatin1().constData())->trigger();
    // The proposal is bill.fr3 with its suffix replaced by the format's.
    QCOMPARE(m_window->proposed, "bill." + suffix);
    QFile file(m_window->answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // On failure, the message shows the first 40 bytes.
    QVERIFY2(bytes.startsWith(starts), bytes.left(40).constData());
    // Only the PDF export opens its file afterwards.
    QCOMPARE(m_window->opened, suffix == "pdf" ? QStringList{m_window->answer} : QStringList());
    // The HTML must carry the data, not only the layout.
    if (suffix == "html")
        QVERIFY(bytes.contains("Гамма"));
    // the status line says where the file went, and «Открыть папку» opens its folder
    QVERIFY(!m_window->statusLine()->isHidden());
    QVERIFY(m_window->statusLine()->currentMessage().contains(
        QDir::toNativeSeparators(m_window->answer)));
    m_window->opened.clear();
    // The button is looked up inside the status line, and clicking it opens the directory holding
    // the file.
    m_window->statusLine()->findChild<QPushButton *>(QLatin1String(Constants::PreviewOpenFolder))
        ->click();
    QCOMPARE(m_window->opened, QStringList{dir.path()});

    m_window->answer.clear(); // the dialog cancelled: nothing written, nothing opened
    m_window->opened.clear();
    // With an empty answer the command must neither write nor open anything.
    action(command.toLatin1().constData())->trigger();
    QVERIFY(m_window->opened.isEmpty());
}

void tst_ReportPreview::editHandlerPreparesAgain_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("error"); // a part of the message shown; empty for none
    QTest::addColumn<QString>("firstFirm");
    QTest::newRow("changed statement") << "select id, name, inn from firm where id = 2" << ""
                                       << "Бета";
    QTest::newRow("failing statement") << "select * from nosuchtable" << "NOSUCHTABLE"
                                       << "Альфа";
}

void tst_ReportPreview::editHandlerPreparesAgain()
{
    QFETCH(QString, sql);
    QFETCH(QString, error);
    QFETCH(QString, firstFirm);
    QWidget *handlerParent = nullptr;
    // The handler replaces the first data set's statement and the file name; the preview then
    // prepares the report again.
    m_window->setEditHandler([&](QWidget *parent) {
        handlerParent = parent;
        ReportTemplate edited = m_report->reportTemplate();
        edited.dataSets[0].sql = sql;
        m_report->setReportTemplate(edited);
        m_report->setFileName("edited.fr3");
    });
    QString shownError;
    // A message box is expected only for the failing row. Its text is captured and it is accepted,
    // so the command can return.
    if (!error.isEmpty()) {
        whenModal<QMessageBox>(this, [&](QMessageBox *box) {
            shownError = box->text();
            box->accept();
        });
    }
    action(Constants::PreviewEdit)->trigger();
    // The handler is given the preview window as parent.
    QCOMPARE(handlerParent, m_window.get());
    QVERIFY2(shownError.contains(error), qPrintable(shownError));
    // The title follows the new file name even when preparation failed.
    QCOMPARE(m_window->windowTitle(), "Предварительный просмотр - edited.fr3");
    const PreparedReport &shown = m_window->pageView()->preparedReport();
    // The changed statement gives one firm and one page. The failing one leaves the three earlier
    // pages shown.
    QCOMPARE(shown.pages.size(), error.isEmpty() ? 1 : 3);
    // The second line of the plain text is the first firm's row, for example Фирма and a tab
    // before Бета after the change.
    QCOMPARE(ReportExport::plainText(shown).split('\n').value(1), "Фирма\t" + firstFirm);
    QCOMPARE(pageBox()->suffix(), error.isEmpty() ? " из 1" : " из 3");
}

// A report function that stops the report silently: the preview keeps its pages and shows
// no box, as the program's other windows do.
void tst_ReportPreview::silentAbortShowsNoBox_data()
{
    QTest::addColumn<bool>("inPreparation"); // else thrown by the edit command itself
    QTest::newRow("edit command") << false;
    QTest::newRow("preparation after the edit") << true;
}

void tst_ReportPreview::silentAbortShowsNoBox()
{
    QFETCH(bool, inPreparation);
    // Registered globally, so it is removed again after the command; calling it throws the aborted
    // error.
    FunctionRegistry::global().registerFunction(
        {"Stop", "function Stop: string", "Тест", ""},
        [](const QString &, const QVariantList &) -> QVariant { throw ReportError::aborted(); });
    m_window->setEditHandler([&](QWidget *) {
        // In the first row the handler throws itself; otherwise it puts a Stop call into the band,
        // so the error comes during preparation.
        if (!inPreparation)
            throw ReportError::aborted();
        ReportTemplate edited = m_report->reportTemplate();
        edited.bands[0].text = "<p>[Stop()]</p>";
        m_report->setReportTemplate(edited);
    });
    QStringList boxes;
    {
        QObject driver; // ends the wait for a box when the command is done
        // Any box would be recorded and accepted. Scoping the driver to this block ends the watch
        // once the command and its pending events have run.
        whenModal<QMessageBox>(&driver, [&](QMessageBox *box) {
            boxes.append(box->text());
            box->accept();
        });
        action(Constants::PreviewEdit)->trigger();
        // Lets any queued box show before the driver is destroyed.
        QCoreApplication::processEvents();
    }
    // Unregistered before the checks, so a failing check cannot leave Stop registered for later
    // tests.
    FunctionRegistry::global().unregisterFunction("Stop");
    QCOMPARE(boxes, QStringList());
    QVERIFY(m_window->isVisible());
    // The three pages prepared in init are still shown.
    QCOMPARE(m_window->pageView()->preparedReport().pages.size(), 3);
}

void tst_ReportPreview::pageSetupChangesTheTemplate()
{
    // Chooses A5, landscape and a left margin of 25 through the dialog's named widgets; the other
    // margins stay at 10, as the comparison below shows.
    whenModal<PageSetupDialog>(this, [](PageSetupDialog *dialog) {
        auto *paper = dialog->findChild<QComboBox *>("paper");
        auto *orientation = dialog->findChild<QComboBox *>("orientation");
        paper->setCurrentIndex(paper->findText("A5"));
        orientation->setCurrentIndex(orientation->findText("Альбомная"));
        dialog->findChild<QDoubleSpinBox *>("marginLeft")->setValue(25);
        dialog->accept();
    });
    action(Constants::PreviewPageSetup)->trigger();
    const PageSetup page = m_report->reportTemplate().page;
    QCOMPARE(page.paper, QPageSize::A5);
    QCOMPARE(page.orientation, QPageLayout::Landscape);
    QCOMPARE(page.margins, QMarginsF(25, 10, 10, 10));
    // The change marks the report modified and prepares it again: the view's page matches the
    // template, and the first sheet is wider than tall.
    QVERIFY(m_report->isModified());
    PageView *view = m_window->pageView();
    QCOMPARE(view->preparedReport().page, page);
    QVERIFY(view->sheetRect(0).width() > view->sheetRect(0).height());

    m_report->setModified(false); // cancelled: nothing changes
    whenModal<PageSetupDialog>(this, [](PageSetupDialog *dialog) { dialog->reject(); });
    action(Constants::PreviewPageSetup)->trigger();
    QVERIFY(!m_report->isModified());

    // margins wider than the paper are refused and the dialog stays until they fit
    QStringList refusals;
    // Refusals go to a collecting presenter instead of a box, and the presenter is emptied again
    // after the command.
    Ui::setErrorPresenter([&refusals](QWidget *, const QString &text) { refusals.append(text); });
    bool stayed = false;
    whenModal<PageSetupDialog>(this, [&refusals, &stayed](PageSetupDialog *dialog) {
        auto *paper = dialog->findChild<QComboBox *>("paper");
        paper->setCurrentIndex(paper->findText("A6"));
        // 80 on both sides is refused for A6, so the first accept must leave the dialog visible.
        // After the right margin drops to 20, the second accept closes it.
        dialog->findChild<QDoubleSpinBox *>("marginLeft")->setValue(80);
        dialog->findChild<QDoubleSpinBox *>("marginRight")->setValue(80);
        dialog->accept();
        // Checked between the two accepts: the dialog is still shown, with exactly one refusal.
        stayed = dialog->isVisible() && refusals.size() == 1;
        dialog->findChild<QDoubleSpinBox *>("marginRight")->setValue(20);
        dialog->accept();
    });
    action(Constants::PreviewPageSetup)->trigger();
    Ui::setErrorPresenter({});
    QVERIFY(stayed);
    QCOMPARE(refusals.size(), 1);
    QVERIFY(refusals.first().startsWith("Поля не оставляют места на странице"));
    QCOMPARE(m_report->reportTemplate().page.paper, QPageSize::A6);
    QCOMPARE(m_report->reportTemplate().page.margins.right(), 20.0);
}

void tst_ReportPreview::printing_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("expectedCopies");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QPoint>("range"); // from, to; 0 for all pages
    QTest::addColumn<int>("pages");
    // A copy count of 0 must become 1 on the printer.
    QTest::newRow("copy count 0 prints one") << 0 << 1 << false << QPoint() << 3;
    QTest::newRow("three copies") << 3 << 3 << false << QPoint() << 3;
    QTest::newRow("landscape paper") << 1 << 1 << true << QPoint() << 3;
    QTest::newRow("pages 2 to 3") << 1 << 1 << false << QPoint(2, 3) << 2;
}

// The printer gets the report's paper and copies before its dialog; what the dialog leaves
// is printed page by page. A PDF printer stands for a real one.
void tst_ReportPreview::printing()
{
    QFETCH(int, copies);
    QFETCH(int, expectedCopies);
    QFETCH(bool, landscape);
    QFETCH(QPoint, range);
    QFETCH(int, pages);
    // Template with the row's orientation, prepared again so the pages carry it.
    ReportTemplate t = certificates();
    t.page.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    m_report->setReportTemplate(t);
    m_report->setCopies(copies);
    m_report->prepare();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Output goes to a file in the temporary directory, removed together with dir.
    printer.setOutputFileName(dir.filePath("print.pdf"));
    // Paper, orientation, margins and copies are set here before any print dialog; margins are
    // compared in millimetres.
    ReportPrinting::setUpPrinter(printer, *m_report, m_report->preparedReport());
    QCOMPARE(printer.copyCount(), expectedCopies);
    QCOMPARE(printer.pageLayout().orientation(), t.page.orientation);
    QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter).toMargins(),
             t.page.margins.toMargins());
    // A null point means all pages; otherwise the from and to pages are 1-based.
    if (!range.isNull()) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(range.x(), range.y());
    }
    ReportPrinting::print(printer, m_report->preparedReport());
    QFile file(printer.outputFileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // Counts page objects. Requiring a character other than s after /Page leaves out the /Pages
    // tree node.
    static const QRegularExpression pageObject("/Type\\s*/Page[^s]");
    QCOMPARE(int(QString::fromLatin1(pdf).count(pageObject)), pages);
    // Landscape shows as a media box wider than tall.
    static const QRegularExpression mediaBox("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]");
    const QRegularExpressionMatch box = mediaBox.match(QString::fromLatin1(pdf));
    QVERIFY(box.hasMatch());
    QCOMPARE(box.captured(1).toDouble() > box.captured(2).toDouble(), landscape);
}

namespace {

// Reports whose script never returns: in the template's script, in a band's placeholder,
// and on a row of the data.
ReportTemplate runaway(const QString &where)
{
    // The title band prints Начало; one part is then made endless according to where.
    ReportTemplate t;
    t.bands = {{BandType::ReportTitle, "Title", {}, {}, {}, false, "<p>Начало</p>", 0}};
    // An immediately invoked function that loops forever, placed inside placeholders.
    const QString endless = "(function(){while(true){}})()";
    if (where == "script") {
        // script: the template's script calls a function that never returns.
        t.script = "function forever() { for (;;) {} }\nforever();";
    } else if (where == "band") {
        t.bands[0].text = "<p>[" + endless + "]</p>";
    } else {
        t.dataSets = {{"firms", {}, "select id, name from firm order by id", 0}};
        // data row: the ternary runs the endless loop only on the row with ID 3, so the earlier
        // rows are processed first.
        t.bands.append({BandType::MasterData, "Firm", "firms", {}, {}, false,
                        "<p>[firms.NAME] [firms.ID == 3 ? " + endless + " : '']</p>", 0});
    }
    return t;
}

// Runs `step` on the preparation dialog once it shows; should it not show or the step not
// end the preparation, the guard interrupts it after ten seconds and says so.
class DialogDriver : public QObject
{
public:
    // Polls every 20 ms until the dialog is visible, then stops polling and runs the step once.
    // The ten-second guard stays armed whether or not the step ran.
    DialogDriver(PreparationDialog &dialog, std::function<void()> step)
        : m_dialog(dialog)
        , m_step(std::move(step))
    {
        // Parented to the driver, so polling ends when the driver is destroyed.
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll] {
            if (!m_dialog.isVisible())
                return;
            poll->stop();
            m_step();
        });
        poll->start(20);
        // Also tied to the driver's lifetime; it interrupts with TimedOut, a reason the tests
        // never expect.
        QTimer::singleShot(10000, this, [this] {
            guardFired = true;
            m_dialog.interrupt(Interruption::Reason::TimedOut);
        });
    }
    // Set when the guard fires, which lets the test tell a timeout from the step's own
    // interruption.
    bool guardFired = false;

private:
    PreparationDialog &m_dialog;
    std::function<void()> m_step;
};

} // namespace

void tst_ReportPreview::interruptedPreparation_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("byButton"); // else the program ending interrupts it
    // Each place of the endless loop is stopped by the button; the band case is also stopped
    // through interruptPreparations.
    for (const char *where : {"script", "band", "data row"})
        QTest::addRow("%s, Прервать", where) << QString(where) << true;
    QTest::newRow("band, the program ending") << "band" << false;
}

// A script that never returns: the dialog with "Прервать" shows, and its button (or the
// program ending) stops the script at once; the report then has no pages.
void tst_ReportPreview::interruptedPreparation()
{
    QFETCH(QString, where);
    QFETCH(bool, byButton);
    Report report;
    report.setDatabase(m_database.get());
    report.setReportTemplate(certificates());
    report.prepare(); // pages that must go
    report.setReportTemplate(runaway(where));
    PreparationDialog dialog(m_window.get());
    // The step runs from the poll timer while prepare blocks. It checks the button text and
    // modality, then interrupts.
    DialogDriver driver(dialog, [&] {
        QCOMPARE(dialog.interruptButton()->text(), "Прервать");
        QVERIFY(dialog.isModal());
        if (byButton)
            QTest::mouseClick(dialog.interruptButton(), Qt::LeftButton);
        else
            interruptPreparations();
    });
    // prepare returns false when interrupted. The guard must not have fired, so it was the step
    // that ended it.
    QVERIFY(!dialog.prepare(report));
    QVERIFY(!driver.guardFired);
    // The button gives Cancelled, and interruptPreparations gives Terminated.
    QCOMPARE(dialog.interruption().reason(), byButton ? Interruption::Reason::Cancelled
                                                      : Interruption::Reason::Terminated);
    // Pages from the earlier prepare are dropped.
    QCOMPARE(report.pageCount(), 0);
    QVERIFY(!dialog.isVisible());

    // the same dialog prepares again once the report is mended
    report.setReportTemplate(certificates());
    // The same dialog prepares again after an interruption.
    QVERIFY(dialog.prepare(report));
    QCOMPARE(report.pageCount(), 3);
}

// Pages prepared on the preparation's thread are the window's: the same pages as prepared
// here, documents on this thread; a failure is thrown here with its text.
void tst_ReportPreview::preparationOnItsThread()
{
    Report report;
    report.setDatabase(m_database.get());
    report.setReportTemplate(certificates());
    // The prepared signal must fire exactly once.
    QSignalSpy prepared(&report, &Report::prepared);
    QVERIFY(prepareWithProgress(report, m_window.get()));
    QCOMPARE(prepared.count(), 1);
    // Same text as init's preparation of the same template.
    QCOMPARE(ReportExport::plainText(report.preparedReport()),
             ReportExport::plainText(m_report->preparedReport()));
    for (int page = 0; page < report.pageCount(); ++page) {
        // The stored pages hold no band document. The bands given by laidOutPage have documents
        // belonging to this thread.
        QVERIFY(!report.preparedReport().pages.at(page).bands.first().document);
        for (const PlacedBand &band : report.preparedReport().laidOutPage(page).bands)
            QCOMPARE(band.document->thread(), QThread::currentThread());
    }

    ReportTemplate failing = certificates();
    failing.dataSets[0].sql = "select * from nosuchtable";
    report.setReportTemplate(failing);
    // A failing statement comes back here as a ReportError whose userText names the table, and the
    // report is left with no pages.
    try {
        prepareWithProgress(report, m_window.get());
        QFAIL("prepared over a missing table");
    } catch (const ReportError &error) {
        QVERIFY2(error.userText().contains("NOSUCHTABLE"), qPrintable(error.userText()));
    }
    QCOMPARE(report.pageCount(), 0);
}

// The preview's edit command prepares again; interrupted, the preview keeps showing the
// pages it had, and no message is shown.
void tst_ReportPreview::previewKeepsItsPagesWhenInterrupted()
{
    // The edit makes the band endless, so preparation runs until the preparation dialog's button
    // is clicked.
    m_window->setEditHandler([&](QWidget *) { m_report->setReportTemplate(runaway("band")); });
    QObject context;
    bool interrupted = false;
    // Both watchers share context, which ends them when the test returns.
    whenModal<PreparationDialog>(&context, [&](PreparationDialog *dialog) {
        interrupted = true;
        QTest::mouseClick(dialog->interruptButton(), Qt::LeftButton);
    });
    QString message;
    // Any message box would be captured; none is expected.
    whenModal<QMessageBox>(&context, [&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    action(Constants::PreviewEdit)->trigger();
    QVERIFY(interrupted);
    QCOMPARE(message, QString());
    // The pages and the total from init remain.
    QCOMPARE(m_window->pageView()->pageCount(), 3);
    QCOMPARE(pageBox()->suffix(), " из 3");
}

// QTEST_MAIN supplies main with an application object and runs every private slot in order.
QTEST_MAIN(tst_ReportPreview)
#include "tst_reportpreview.moc"
