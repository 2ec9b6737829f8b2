/*
 * Builds the report designer and wires its parts. The constructor creates the actions, menus and
 * layout, loads the report's template into the page, side panel, tree and source editor, then runs
 * a first check and preview. Opening another report goes through mayLeaveReport, which may save
 * first, then the load hook, then showReportAgain, which resets the undo stack and every view to
 * the report's template. Typing in the source restarts a single-shot timer whose timeout checks
 * the text and refreshes a visible preview. Saved file names are kept in the program's settings as
 * a newline-joined list, newest first.
 */
#include "DesignerDialog.h"

#include "DesignPanel.h"
#include "LivePreview.h"
#include "PageDesigner.h"
#include "ReportUiConstants.h"
#include "ReportUiTexts.h"
#include "TemplateEditor.h"
#include "TemplateTree.h"
#include "UiSupport.h"

#include "platform/report/Report.h"
#include "platform/ui/SettingsStore.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QComboBox>
#include <QFontComboBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace Rpt {

using namespace Constants;

namespace {

// The timer is single-shot and restarted on every text change, so the check runs only after typing
// pauses this long; keystrokes 200 ms apart never fire it until the last one is 500 ms old.
constexpr int checkDelay = 500; // ms of quiet typing before the text is read
constexpr int recentLimit = 10;
// Tab indices in the order buildLayout adds the tabs; the currentChanged handler compares against
// sourceTab.
constexpr int pageTab = 0;
constexpr int sourceTab = 1;

// recentFiles and storeRecentFiles must use this same section and name pair, or saved names would
// never be read back.
const QString recentSection = QStringLiteral("Дизайнер отчета");
const QString recentName = QStringLiteral("Последние файлы");

// The newline separator must match the one recentFiles splits on; the store is flushed right after
// writing.
void storeRecentFiles(const QStringList &files)
{
    Ui::SettingsStore store = Ui::SettingsStore::program();
    store.writeString(recentSection, recentName, files.join(QLatin1Char('\n')));
    store.flush();
}

} // namespace

DesignerDialog::DesignerDialog(Report &report, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_actions(this)
    , m_template(report.reportTemplate())
    , m_undo(new QUndoStack(this))
    , m_tree(new TemplateTree(report, this))
    , m_description(new QLabel(this))
    , m_tabs(new QTabWidget(this))
    , m_page(new PageDesigner(this))
    , m_panel(new DesignPanel(this))
    , m_formatBar(new QToolBar(this))
    , m_fontBox(new QFontComboBox(this))
    , m_sizeBox(new QComboBox(this))
    , m_editor(new TemplateEditor(this))
    , m_preview(nullptr)
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_status(new QLabel(this))
    , m_recentMenu(nullptr)
    , m_checkTimer(new QTimer(this))
{
    // Gives the dialog minimize and maximize buttons, which a dialog window does not show by
    // default.
    setObjectName(QStringLiteral("Rpt.DesignerDialog"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // Actions must exist before the preview and menus are built, because both look actions up by
    // id.
    createActions();
    createFormatActions();
    // The preview is created here and not in the initializer list because it needs the Refresh
    // action, which exists only after createActions.
    m_preview = new LivePreview(report, m_actions.action(DesignerRefresh), this);
    createMenus();
    // buildLayout must follow createMenus: it fetches the dialog's layout, which createMenus
    // installs.
    buildLayout();
    m_editor->setPlainText(QString::fromUtf8(report.saveToBytes()));
    // The loaded text counts as unmodified, and m_sourceText is read back from the editor so that
    // isSourceDirty compares against exactly what the editor holds.
    m_editor->document()->setModified(false);
    m_sourceText = m_editor->toPlainText();
    m_page->showTemplate(m_template);
    m_panel->showTemplate(m_template);
    connectParts();
    // An empty hook disables Save and Save As until the program supplies one.
    setSaveHook({});
    updateTitle();
    m_tree->showTemplate(report.reportTemplate());
    // The preview is prepared only when the template passes the check; otherwise the status line
    // shows the error and its line is marked.
    if (checkTemplate())
        refreshPreview();
    // Sized to 90% of the available area of the parent's screen, or of the primary screen; e.g.
    // 1920×1040 gives 1728×936. With no screen the default size stays.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        resize(screen->availableGeometry().size() * 0.9);
}

DesignerDialog::~DesignerDialog() = default;

void DesignerDialog::setOpenHooks(ListHook list, LoadHook load)
{
    m_listHook = std::move(list);
    m_loadHook = std::move(load);
    // The menu is enabled only when both hooks are set, since listing without loading, or the
    // reverse, could not open anything.
    m_openMenu->setEnabled(m_listHook && m_loadHook);
}

// Runs each time the menu is about to show, so the list is current. It is cleared first so that
// earlier entries do not pile up, and each picked item is routed to openReport.
void DesignerDialog::fillOpenMenu()
{
    m_openMenu->clear();
    if (m_listHook)
        Internal::runGuarded(this, [this] {
            m_listHook(m_openMenu, [this](QAction *item) { openReport(item); });
        });
}

void DesignerDialog::openReport(QAction *item)
{
    // Nothing is loaded without a load hook, or when the user cancels or a save fails in
    // mayLeaveReport.
    if (!m_loadHook || !mayLeaveReport())
        return;
    // Views are reset only when runGuarded returns true for the load.
    if (Internal::runGuarded(this, [this, item] { m_loadHook(item, m_report); }))
        showReportAgain();
}

// Asks the same question as reject. Yes is offered only with a save hook, and Cancel is the
// default. Yes returns save's result, so a failed save keeps the user on this report; No drops the
// edits; Cancel or closing the box returns false.
bool DesignerDialog::mayLeaveReport()
{
    if (!isModified())
        return true;
    const auto buttons = m_saveHook ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                    : QMessageBox::No | QMessageBox::Cancel;
    const auto answer = QMessageBox::question(this, windowTitle(), UiTexts::saveChanges(),
                                              buttons, QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        return save(false);
    return answer == QMessageBox::No;
}

void DesignerDialog::showReportAgain()
{
    // Clearing first keeps any command from restoring the previous report's template.
    m_undo->clear();
    m_template = m_report.reportTemplate();
    m_editor->setPlainText(QString::fromUtf8(m_report.saveToBytes()));
    m_editor->document()->setModified(false);
    m_sourceText = m_editor->toPlainText();
    m_page->showTemplate(m_template);
    m_panel->showTemplate(m_template);
    m_tree->showTemplate(m_template);
    updateTitle();
    if (checkTemplate())
        refreshPreview();
}

// Save and Save As follow the hook: enabled exactly when one is set.
void DesignerDialog::setSaveHook(SaveHook hook)
{
    m_saveHook = std::move(hook);
    m_actions.action(DesignerSave)->setEnabled(bool(m_saveHook));
    m_actions.action(DesignerSaveAs)->setEnabled(bool(m_saveHook));
}

bool DesignerDialog::isModified() const
{
    // Either the undo stack has left its clean index (edits since loading or saving), or the
    // source holds typing not yet turned into a command.
    return !m_undo->isClean() || isSourceDirty();
}

QStringList DesignerDialog::recentFiles()
{
    // SkipEmptyParts turns an unset or empty setting into an empty list rather than one empty
    // entry.
    return Ui::SettingsStore::program()
        .readString(recentSection, recentName)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Each action is registered in m_actions under its id, so the menus, tool bar and preview can look
// it up.
void DesignerDialog::createActions()
{
    m_actions.add(DesignerSave, UiTexts::save(), {QKeySequence::Save}, [this] { save(false); })
        ->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_actions.add(DesignerSaveAs, UiTexts::saveAs(), {}, [this] { save(true); })
        ->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    m_actions.add(DesignerClose, UiTexts::close(), {}, [this] { reject(); })
        ->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    QAction *check = m_actions.add(DesignerCheck, UiTexts::check(), {Qt::Key_F9}, [this] {
        // On a failed check, F9 also moves the cursor to the marked error line.
        if (!checkTemplate())
            m_editor->goToLine(m_editor->errorLine());
    });
    check->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    check->setToolTip(UiTexts::checkHint());
    QAction *refresh = m_actions.add(DesignerRefresh, UiTexts::refresh(), {Qt::Key_F5},
                                     [this] { refreshPreview(); });
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refresh->setToolTip(UiTexts::refreshHint());
    // The slot is empty: the toggled connection in connectParts does the work. It starts checked
    // because the preview starts visible.
    QAction *show = m_actions.add(DesignerShowPreview, UiTexts::showPreview(), {}, [] {});
    show->setCheckable(true);
    show->setChecked(true);
    show->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    show->setToolTip(UiTexts::showPreviewHint());
    QAction *undo = m_actions.add(DesignerUndo, UiTexts::undo(),
                                  {QKeySequence::Undo}, [this] { this->undo(); });
    undo->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo"),
                                   Internal::symbolIcon(this, QStringLiteral("↶"))));
    // Ctrl+Y comes first, then the platform's own redo bindings not already in the list, so Ctrl+Y
    // redoes on every platform without a duplicate key.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Redo)) {
        if (!redoKeys.contains(key))
            redoKeys.append(key);
    }
    QAction *redo = m_actions.add(DesignerRedo, UiTexts::redo(), redoKeys,
                                  [this] { this->redo(); });
    redo->setIcon(QIcon::fromTheme(QStringLiteral("edit-redo"),
                                   Internal::symbolIcon(this, QStringLiteral("↷"))));
    m_actions.add(DesignerPageSetup, UiTexts::pageSetup(), {}, [this] { editPageSetup(); })
        ->setIcon(Internal::symbolIcon(this, QStringLiteral("▭")));
}

void DesignerDialog::createMenus()
{
    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(UiTexts::fileMenu());
    m_openMenu = file->addMenu(UiTexts::openReport());
    m_openMenu->setObjectName(QLatin1String(DesignerOpenMenu));
    // Stays disabled until setOpenHooks supplies both hooks.
    m_openMenu->setEnabled(false);
    connect(m_openMenu, &QMenu::aboutToShow, this, &DesignerDialog::fillOpenMenu);
    file->addSeparator();
    file->addAction(m_actions.action(DesignerSave));
    file->addAction(m_actions.action(DesignerSaveAs));
    m_recentMenu = file->addMenu(UiTexts::recentFiles());
    m_recentMenu->setObjectName(QLatin1String(DesignerRecentMenu));
    file->addSeparator();
    file->addAction(m_actions.action(DesignerClose));
    QMenu *edit = menuBar->addMenu(UiTexts::editMenu());
    edit->addAction(m_actions.action(DesignerUndo));
    edit->addAction(m_actions.action(DesignerRedo));
    QMenu *templ = menuBar->addMenu(UiTexts::templateMenu());
    templ->addAction(m_actions.action(DesignerPageSetup));
    templ->addAction(m_actions.action(DesignerCheck));
    templ->addAction(m_actions.action(DesignerRefresh));
    templ->addAction(m_actions.action(DesignerShowPreview));
    // Needs m_recentMenu, created just above.
    updateRecentMenu();

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addAction(m_actions.action(DesignerSave));
    toolBar->addAction(m_actions.action(DesignerSaveAs));
    toolBar->addSeparator();
    toolBar->addAction(m_actions.action(DesignerUndo));
    toolBar->addAction(m_actions.action(DesignerRedo));
    toolBar->addSeparator();
    toolBar->addAction(m_actions.action(DesignerPageSetup));
    toolBar->addAction(m_actions.action(DesignerCheck));
    toolBar->addAction(m_actions.action(DesignerShowPreview));
    // The expanding spacer pushes Close to the far end of the tool bar.
    auto *spring = new QWidget(this);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(spring);
    toolBar->addAction(m_actions.action(DesignerClose));

    // Installing this as the dialog's layout is what buildLayout relies on; the menu bar goes in
    // through setMenuBar, above the tool bar.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
}

void DesignerDialog::buildLayout()
{
    m_description->setObjectName(QLatin1String(DesignerDescription));
    m_description->setWordWrap(true);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Keeps room for four lines of the tree's description.
    m_description->setMinimumHeight(m_description->fontMetrics().lineSpacing() * 4);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setContentsMargins(4, 4, 4, 4);
    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(m_tree);
    left->addWidget(m_description);
    left->addWidget(m_panel);
    left->setStretchFactor(0, 2);
    left->setStretchFactor(2, 3);
    // Initial heights of tree, description and panel; the stretch factors share any later resize
    // between tree and panel.
    left->setSizes({300, 60, 440});
    m_tabs->setObjectName(QLatin1String(DesignerTabs));
    m_tabs->addTab(createPageTab(), UiTexts::pageTab());
    m_tabs->addTab(m_editor, UiTexts::sourceTab());
    m_splitter->addWidget(left);
    m_splitter->addWidget(m_tabs);
    m_splitter->addWidget(m_preview);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 3);
    m_splitter->setStretchFactor(2, 2);
    // Initial widths; on resize, the tabs take three parts, the preview two and the side column
    // one.
    m_splitter->setSizes({320, 840, 440});
    m_status->setObjectName(QLatin1String(DesignerStatus));
    m_status->setContentsMargins(6, 3, 6, 3);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // This cast relies on createMenus having installed a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_status);
}

void DesignerDialog::connectParts()
{
    m_checkTimer->setSingleShot(true);
    m_checkTimer->setInterval(checkDelay);
    connect(m_checkTimer, &QTimer::timeout, this, [this] {
        // After the pause, the check always runs. The preview is refreshed only when the check
        // passes and the preview is not hidden by the Show Preview toggle.
        if (checkTemplate() && m_preview->isVisibleTo(this))
            refreshPreview();
    });
    connect(m_editor, &QPlainTextEdit::textChanged, this, &DesignerDialog::textEdited);
    connect(m_tree, &TemplateTree::insertRequested, this, &DesignerDialog::insertFromTree);
    // Entering the source refreshes its text from the template. Leaving it applies the pending
    // source edit, and a failed edit sends the user back. m_switchingTabs keeps showSource's own
    // tab change from re-entering this handler.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_switchingTabs)
            return;
        if (index == sourceTab)
            showSourceText();
        else if (!applySourceEdit())
            showSource();
    });
    // The key "text<band>" merges successive typing in one band into one undo entry; e.g. typing
    // "ab" in band 2 pushes two edits keyed "text2" that merge. Formatting, tables and inserts set
    // m_commandOfItsOwn, so their empty key makes an entry of their own.
    connect(m_page, &PageDesigner::bandEdited, this, [this](int band, const QString &html) {
        ReportTemplate after = m_template;
        after.bands[band].text = html;
        pushEdit(after, UiTexts::editBandText().arg(after.bands.at(band).name),
                 m_commandOfItsOwn ? QString() : QStringLiteral("text%1").arg(band));
    });
    // Keeps the panel and the format bar on the band the page's cursor is in.
    connect(m_page, &PageDesigner::currentBandChanged, this, [this](int band) {
        m_panel->setCurrentBand(band);
        showFormatOf(m_page->editor(band));
    });
    connect(m_page, &PageDesigner::placeholderActivated, this, &DesignerDialog::editPlaceholder);
    connect(m_panel, &DesignPanel::currentBandChanged, m_page, &PageDesigner::setCurrentBand);
    connect(m_panel, &DesignPanel::changed, this, &DesignerDialog::pushEdit);
    // The filter decides whether Ctrl+Z and redo keys belong to the source editor or to the
    // designer's undo stack.
    m_editor->installEventFilter(this);
    connect(m_tree, &TemplateTree::descriptionChanged, m_description, &QLabel::setText);
    // A hidden preview is skipped by the check timer, so showing it again refreshes it at once.
    connect(m_actions.action(DesignerShowPreview), &QAction::toggled, this, [this](bool shown) {
        m_preview->setVisible(shown);
        if (shown)
            refreshPreview();
    });
}

void DesignerDialog::textEdited()
{
    m_checkTimer->start();
}

// Without a file name the title shows the new-report text instead of an empty name.
void DesignerDialog::updateTitle()
{
    // a template that is no report of the program says so, rather than a bare title
    const QString name = m_report.fileName();
    setWindowTitle(Internal::titleWithName(UiTexts::designerTitle(),
                                           name.isEmpty() ? UiTexts::newReport() : name));
}

void DesignerDialog::rememberSaved(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    // Moves the name to the front without duplicates, then trims to recentLimit; e.g. [a, b, c]
    // after saving b becomes [b, a, c].
    QStringList files = recentFiles();
    files.removeAll(fileName);
    files.prepend(fileName);
    while (files.size() > recentLimit)
        files.removeLast();
    storeRecentFiles(files);
    updateRecentMenu();
}

// The designer opens no reports itself, so the entries only tell what was saved.
void DesignerDialog::updateRecentMenu()
{
    // Rebuilt from the stored list after every save; the entries are disabled and the whole menu
    // is disabled when the list is empty.
    m_recentMenu->clear();
    const QStringList files = recentFiles();
    for (const QString &fileName : files)
        m_recentMenu->addAction(fileName)->setEnabled(false);
    m_recentMenu->setEnabled(!files.isEmpty());
}

} // namespace Rpt
