/*
 * A modal window that shows a report's prepared pages in a PageView, with a toolbar for printing,
 * export, page setup, zoom, page navigation, text search and an optional edit command. Actions are
 * created once under ids from Constants and placed on the toolbar. Their enabled state and the
 * page and zoom boxes follow the view through updateNavigation and updateZoomBox, which the view's
 * signals drive. showPages pulls the report's prepared pages into the view and resets the search
 * and the page box; prepareAgain prepares the report again and calls showPages only on success.
 * Controls that would echo a programmatic change back into the view are updated under a
 * QSignalBlocker.
 */
#include "PreviewWindow.h"

#include "PageView.h"
#include "PreparationDialog.h"
#include "ReportUiConstants.h"
#include "ReportUiTexts.h"
#include "UiSupport.h"

#include "platform/report/Report.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Rpt {

using namespace Constants;

PreviewWindow::PreviewWindow(Report &report, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_actions(this)
    , m_view(new PageView(this))
    , m_toolBar(new QToolBar(this))
    , m_zoomBox(new QComboBox(this))
    , m_pageBox(new QSpinBox(this))
    , m_findBox(new QLineEdit(this))
    , m_findStatus(new QLabel(this))
    , m_statusLine(new QStatusBar(this))
{
    setObjectName(QStringLiteral("Rpt.PreviewWindow"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    createActions();
    createToolBar();
    buildLayout();
    connectView();
    updateTitle();
    // The constructor does not prepare the report; it shows whatever pages the report already
    // holds.
    showPages();
    // The window takes 80 % of the available area of the parent's screen, or of the primary
    // screen; without a screen it keeps its default size.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        resize(screen->availableGeometry().size() * 0.8);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::setEditHandler(std::function<void(QWidget *)> handler)
{
    m_editHandler = std::move(handler);
    // An empty function hides the Edit action.
    m_actions.action(PreviewEdit)->setVisible(bool(m_editHandler));
}

void PreviewWindow::createActions()
{
    using Keys = QList<QKeySequence>;
    m_actions.add(PreviewPrint, UiTexts::print(), {QKeySequence::Print}, [this] { print(); });
    m_actions.add(PreviewExportPdf, UiTexts::exportPdf(), {},
                  [this] { exportReport(ExportFormat::Pdf); });
    m_actions.add(PreviewExportHtml, UiTexts::exportHtml(), {},
                  [this] { exportReport(ExportFormat::Html); });
    m_actions.add(PreviewExportOdt, UiTexts::exportOdt(), {},
                  [this] { exportReport(ExportFormat::Odt); });
    m_actions.add(PreviewExportText, UiTexts::exportText(), {},
                  [this] { exportReport(ExportFormat::Text); });
    m_actions.add(PreviewPageSetup, UiTexts::pageSetup(), {}, [this] { editPageSetup(); });
    // Both the plain +/− keys and the platform's zoom shortcuts work.
    m_actions.add(PreviewZoomIn, UiTexts::zoomIn(), Keys{Qt::Key_Plus, QKeySequence::ZoomIn},
                  [this] { m_view->zoomIn(); });
    m_actions.add(PreviewZoomOut, UiTexts::zoomOut(), Keys{Qt::Key_Minus, QKeySequence::ZoomOut},
                  [this] { m_view->zoomOut(); });
    m_actions.add(PreviewFirstPage, UiTexts::firstPage(), {Qt::Key_Home},
                  [this] { m_view->setCurrentPage(0); });
    // From page 0 this asks for -1, which setCurrentPage clamps to 0.
    m_actions.add(PreviewPreviousPage, UiTexts::previousPage(), {Qt::Key_PageUp},
                  [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    m_actions.add(PreviewNextPage, UiTexts::nextPage(), {Qt::Key_PageDown},
                  [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    m_actions.add(PreviewLastPage, UiTexts::lastPage(), {Qt::Key_End},
                  [this] { m_view->setCurrentPage(m_view->pageCount() - 1); });
    m_actions.add(PreviewFind, UiTexts::find(), {QKeySequence::Find}, [this] { focusFind(); });
    m_actions.add(PreviewFindNext, UiTexts::findNext(), {QKeySequence::FindNext},
                  [this] { findNext(); });
    // The action stays hidden until setEditHandler gives it a handler.
    m_actions.add(PreviewEdit, UiTexts::edit(), {}, [this] { edit(); })->setVisible(false);
    // Close goes through reject(), which ends exec() in showPreparedReport.
    m_actions.add(PreviewClose, UiTexts::close(), {}, [this] { reject(); });

    setIcons();
    // Under Qt::ToolButtonTextBesideIcon, Qt shows low-priority actions with their icon only.
    for (const char *id : {PreviewZoomIn, PreviewZoomOut, PreviewFirstPage, PreviewPreviousPage,
                           PreviewNextPage, PreviewLastPage, PreviewFindNext})
        m_actions.action(id)->setPriority(QAction::LowPriority);
}

void PreviewWindow::setIcons()
{
    struct ActionIcon
    {
        const char *id;
        const char *theme;
        QIcon fallback;
    };
    // Entries with an empty fallback get no icon when the theme lacks the name, and then show only
    // their text.
    const ActionIcon icons[] = {
        {PreviewPrint, "document-print", {}},
        {PreviewPageSetup, "document-page-setup", {}},
        {PreviewZoomIn, "zoom-in", Internal::symbolIcon(this, QStringLiteral("+"))},
        {PreviewZoomOut, "zoom-out", Internal::symbolIcon(this, QStringLiteral("\u2212"))},
        {PreviewFirstPage, "go-first", style()->standardIcon(QStyle::SP_MediaSkipBackward)},
        {PreviewPreviousPage, "go-previous", style()->standardIcon(QStyle::SP_ArrowBack)},
        {PreviewNextPage, "go-next", style()->standardIcon(QStyle::SP_ArrowForward)},
        {PreviewLastPage, "go-last", style()->standardIcon(QStyle::SP_MediaSkipForward)},
        {PreviewFindNext, "edit-find", Internal::symbolIcon(this, QStringLiteral("\u2192"))},
        {PreviewEdit, "document-edit", {}},
        {PreviewClose, "window-close", style()->standardIcon(QStyle::SP_DialogCloseButton)},
    };
    for (const ActionIcon &icon : icons) {
        m_actions.action(icon.id)->setIcon(
            QIcon::fromTheme(QLatin1String(icon.theme), icon.fallback));
    }
}

void PreviewWindow::createToolBar()
{
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->addAction(m_actions.action(PreviewPrint));
    auto *exportMenu = new QMenu(this);
    for (const char *id :
         {PreviewExportPdf, PreviewExportHtml, PreviewExportOdt, PreviewExportText})
        exportMenu->addAction(m_actions.action(id));
    auto *exportButton = new QToolButton(this);
    exportButton->setText(UiTexts::exportMenu());
    exportButton->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as"),
                                           style()->standardIcon(QStyle::SP_DialogSaveButton)));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setMenu(exportMenu);
    m_toolBar->addWidget(exportButton);
    m_toolBar->addAction(m_actions.action(PreviewPageSetup));
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_actions.action(PreviewZoomOut));
    m_toolBar->addWidget(m_zoomBox);
    m_toolBar->addAction(m_actions.action(PreviewZoomIn));
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_actions.action(PreviewFirstPage));
    m_toolBar->addAction(m_actions.action(PreviewPreviousPage));
    m_toolBar->addWidget(m_pageBox);
    m_toolBar->addAction(m_actions.action(PreviewNextPage));
    m_toolBar->addAction(m_actions.action(PreviewLastPage));
    m_toolBar->addSeparator();
    m_toolBar->addWidget(m_findBox);
    m_toolBar->addAction(m_actions.action(PreviewFindNext));
    m_toolBar->addWidget(m_findStatus);
    // The spring pushes Edit and Close to the right end.
    auto *spring = new QWidget(this);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spring);
    m_toolBar->addAction(m_actions.action(PreviewEdit));
    m_toolBar->addAction(m_actions.action(PreviewClose));
}

void PreviewWindow::buildLayout()
{
    m_zoomBox->setObjectName(QLatin1String(PreviewZoomBox));
    // Fixed steps store their percent (50…200) as item data, and the fit modes store their enum
    // value (1 or 2), so the two kinds never collide.
    for (int step : PageView::zoomSteps())
        m_zoomBox->addItem(UiTexts::zoomPercent().arg(step), step);
    m_zoomBox->addItem(UiTexts::zoomFitWidth(), int(PageView::ZoomMode::FitWidth));
    m_zoomBox->addItem(UiTexts::zoomWholePage(), int(PageView::ZoomMode::WholePage));
    m_zoomBox->setFocusPolicy(Qt::ClickFocus);
    m_pageBox->setObjectName(QLatin1String(PreviewPageBox));
    // With keyboard tracking off, valueChanged fires on Enter, loss of focus or the arrows, so
    // typing "12" does not jump to page 1 first.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setAlignment(Qt::AlignRight);
    m_findBox->setObjectName(QLatin1String(PreviewFindBox));
    m_findBox->setPlaceholderText(UiTexts::findPlaceholder());
    m_findBox->setClearButtonEnabled(true);
    m_findBox->setMaximumWidth(220);
    m_findStatus->setObjectName(QLatin1String(PreviewFindStatus));
    m_findStatus->setContentsMargins(6, 0, 6, 0);
    m_view->setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);
    m_statusLine->setObjectName(QLatin1String(PreviewStatusLine));
    m_statusLine->setSizeGripEnabled(false);
    auto *openFolder = new QPushButton(UiTexts::openFolder(), m_statusLine);
    openFolder->setObjectName(QLatin1String(PreviewOpenFolder));
    // Opens the folder of the last export.
    connect(openFolder, &QPushButton::clicked, this, [this] {
        openExportedFile(QFileInfo(m_exported).absolutePath());
    });
    m_statusLine->addPermanentWidget(openFolder);
    m_statusLine->hide(); // until an export has something to say
    layout->addWidget(m_statusLine);
}

void PreviewWindow::connectView()
{
    connect(m_view, &PageView::currentPageChanged, this, &PreviewWindow::updateNavigation);
    connect(m_view, &PageView::zoomChanged, this, &PreviewWindow::updateZoomBox);
    // The box counts pages from 1 and the view from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this,
            [this](int page) { m_view->setCurrentPage(page - 1); });
    // activated fires only on the user's choice, not when updateZoomBox sets the index.
    connect(m_zoomBox, &QComboBox::activated, this, &PreviewWindow::zoomBoxChosen);
    connect(m_findBox, &QLineEdit::returnPressed, this, &PreviewWindow::findNext);
    // Once the user changes the text, the old match no longer counts and the next search starts
    // afresh.
    connect(m_findBox, &QLineEdit::textEdited, this, [this] {
        m_match.reset();
        m_findStatus->clear();
    });
}

void PreviewWindow::updateTitle()
{
    setWindowTitle(Internal::titleWithName(UiTexts::previewTitle(), m_report.fileName()));
}

void PreviewWindow::showPages()
{
    m_view->setPreparedReport(m_report.preparedReport());
    m_match.reset();
    m_findStatus->clear();
    const int count = m_view->pageCount();
    // Without the blocker, changing the range could emit valueChanged and scroll the view.
    const QSignalBlocker blocker(m_pageBox);
    // With no pages the range is 0…0, so the box shows 0.
    m_pageBox->setRange(count > 0 ? 1 : 0, count);
    m_pageBox->setSuffix(UiTexts::pageOfCount().arg(count));
    for (const char *id : {PreviewPrint, PreviewExportPdf, PreviewExportHtml, PreviewExportOdt,
                           PreviewExportText})
        m_actions.action(id)->setEnabled(count > 0);
    updateNavigation();
    updateZoomBox();
}

void PreviewWindow::updateNavigation()
{
    const int page = m_view->currentPage();
    const int count = m_view->pageCount();
    {
        const QSignalBlocker blocker(m_pageBox);
        // A current page of -1 (no pages) shows 0. The signal is blocked so this does not call
        // setCurrentPage back.
        m_pageBox->setValue(page + 1);
    }
    // A single page leaves nothing to choose.
    m_pageBox->setEnabled(count > 1);
    m_actions.action(PreviewFirstPage)->setEnabled(page > 0);
    m_actions.action(PreviewPreviousPage)->setEnabled(page > 0);
    m_actions.action(PreviewNextPage)->setEnabled(page + 1 < count);
    m_actions.action(PreviewLastPage)->setEnabled(page + 1 < count);
}

void PreviewWindow::updateZoomBox()
{
    const QSignalBlocker blocker(m_zoomBox);
    const PageView::ZoomMode mode = m_view->zoomMode();
    // findData returns -1 for a percent that is not one of the steps, and the box is then left
    // with no selection.
    const int key = mode == PageView::ZoomMode::Fixed ? qRound(m_view->zoom() * 100) : int(mode);
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(key));
}

void PreviewWindow::zoomBoxChosen(int index)
{
    const int key = m_zoomBox->itemData(index).toInt();
    // Data 1 and 2 are the fit modes; any other value is a percent.
    if (key == int(PageView::ZoomMode::FitWidth) || key == int(PageView::ZoomMode::WholePage))
        m_view->setZoomMode(PageView::ZoomMode(key));
    else
        m_view->setZoom(key / 100.0);
    // The view emits zoomChanged only when the zoom changes, so the box is set again here, for
    // example after choosing the step already shown.
    updateZoomBox();
}

void PreviewWindow::focusFind()
{
    m_findBox->setFocus(Qt::ShortcutFocusReason);
    m_findBox->selectAll();
}

void PreviewWindow::findNext()
{
    m_findStatus->clear();
    const PreparedReport &pages = m_view->preparedReport();
    // Passes the previous match, if any, and the current page, which is never below 0.
    m_match = PageFinder::findNext(pages, m_findBox->text(), m_match,
                                   std::max(0, m_view->currentPage()));
    // Without a match the old marks go, and "not found" is shown only for a non-empty search text.
    if (!m_match) {
        m_view->clearHighlight();
        if (!m_findBox->text().isEmpty())
            m_findStatus->setText(UiTexts::textNotFound());
        return;
    }
    // The view scrolls to the marks and makes their page current.
    m_view->setHighlight(m_match->page, PageFinder::matchRects(pages, *m_match));
}

void PreviewWindow::edit()
{
    if (!m_editHandler)
        return;
    Internal::runGuarded(this, [this] { m_editHandler(this); });
    // The report is prepared again whatever runGuarded reports for the handler.
    prepareAgain();
}

// An interrupted or failed preparation leaves the pages shown before.
void PreviewWindow::prepareAgain()
{
    bool prepared = false;
    // prepared stays false unless prepareWithProgress returns true.
    Internal::runGuarded(this, [&] { prepared = prepareWithProgress(m_report, this); });
    if (prepared)
        showPages();
    // The title is refreshed whatever the outcome.
    updateTitle();
}

void showPreparedReport(Report &report, QWidget *parent, std::function<void(QWidget *)> editHandler)
{
    PreviewWindow window(report, parent);
    if (editHandler)
        window.setEditHandler(std::move(editHandler));
    // Blocks until the window closes; the window lives on this stack frame.
    window.exec();
}

} // namespace Rpt
