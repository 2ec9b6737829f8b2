#include "DesignerDialog.h"

#include "LivePreview.h"
#include "ReportUiConstants.h"
#include "ReportUiTexts.h"
#include "TemplateEditor.h"
#include "TemplateTree.h"
#include "UiSupport.h"

#include "platform/report/Report.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace Rpt {

using namespace Constants;

namespace {

constexpr int checkDelay = 500; // ms of quiet typing before the text is read
constexpr int recentLimit = 10;

// Kept for the session: every designer opened shows the reports saved so far.
QStringList &sessionRecentFiles()
{
    static QStringList files;
    return files;
}

} // namespace

DesignerDialog::DesignerDialog(Report &report, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_actions(this)
    , m_tree(new TemplateTree(report, this))
    , m_description(new QLabel(this))
    , m_editor(new TemplateEditor(this))
    , m_preview(nullptr)
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_status(new QLabel(this))
    , m_recentMenu(nullptr)
    , m_checkTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("Rpt.DesignerDialog"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    createActions();
    m_preview = new LivePreview(report, m_actions.action(DesignerRefresh), this);
    createMenus();
    buildLayout();
    m_editor->setPlainText(QString::fromUtf8(report.saveToBytes()));
    m_editor->document()->setModified(false);
    connectParts();
    setSaveHook({});
    updateTitle();
    m_tree->showTemplate(report.reportTemplate());
    if (checkTemplate())
        refreshPreview();
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        resize(screen->availableGeometry().size() * 0.9);
}

DesignerDialog::~DesignerDialog() = default;

void DesignerDialog::setSaveHook(SaveHook hook)
{
    m_saveHook = std::move(hook);
    m_actions.action(DesignerSave)->setEnabled(bool(m_saveHook));
    m_actions.action(DesignerSaveAs)->setEnabled(bool(m_saveHook));
}

bool DesignerDialog::isModified() const
{
    return m_editor->document()->isModified();
}

QStringList DesignerDialog::recentFiles()
{
    return sessionRecentFiles();
}

void DesignerDialog::createActions()
{
    m_actions.add(DesignerSave, UiTexts::save(), {QKeySequence::Save}, [this] { save(false); })
        ->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_actions.add(DesignerSaveAs, UiTexts::saveAs(), {}, [this] { save(true); })
        ->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    m_actions.add(DesignerClose, UiTexts::close(), {}, [this] { reject(); })
        ->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    QAction *check = m_actions.add(DesignerCheck, UiTexts::check(), {Qt::Key_F9}, [this] {
        if (!checkTemplate())
            m_editor->goToLine(m_editor->errorLine());
    });
    check->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    check->setToolTip(UiTexts::checkHint());
    QAction *refresh = m_actions.add(DesignerRefresh, UiTexts::refresh(), {Qt::Key_F5},
                                     [this] { refreshPreview(); });
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refresh->setToolTip(UiTexts::refreshHint());
    QAction *show = m_actions.add(DesignerShowPreview, UiTexts::showPreview(), {}, [] {});
    show->setCheckable(true);
    show->setChecked(true);
    show->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    show->setToolTip(UiTexts::showPreviewHint());
}

void DesignerDialog::createMenus()
{
    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(UiTexts::fileMenu());
    file->addAction(m_actions.action(DesignerSave));
    file->addAction(m_actions.action(DesignerSaveAs));
    m_recentMenu = file->addMenu(UiTexts::recentFiles());
    m_recentMenu->setObjectName(QLatin1String(DesignerRecentMenu));
    file->addSeparator();
    file->addAction(m_actions.action(DesignerClose));
    QMenu *templ = menuBar->addMenu(UiTexts::templateMenu());
    templ->addAction(m_actions.action(DesignerCheck));
    templ->addAction(m_actions.action(DesignerRefresh));
    templ->addAction(m_actions.action(DesignerShowPreview));
    updateRecentMenu();

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addAction(m_actions.action(DesignerSave));
    toolBar->addAction(m_actions.action(DesignerSaveAs));
    toolBar->addSeparator();
    toolBar->addAction(m_actions.action(DesignerCheck));
    toolBar->addAction(m_actions.action(DesignerShowPreview));
    auto *spring = new QWidget(this);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(spring);
    toolBar->addAction(m_actions.action(DesignerClose));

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
    m_description->setMinimumHeight(m_description->fontMetrics().lineSpacing() * 4);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setContentsMargins(4, 4, 4, 4);
    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(m_tree);
    left->addWidget(m_description);
    left->setStretchFactor(0, 1);
    m_splitter->addWidget(left);
    m_splitter->addWidget(m_editor);
    m_splitter->addWidget(m_preview);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 3);
    m_splitter->setStretchFactor(2, 2);
    m_splitter->setSizes({300, 650, 450});
    m_status->setObjectName(QLatin1String(DesignerStatus));
    m_status->setContentsMargins(6, 3, 6, 3);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_status);
}

void DesignerDialog::connectParts()
{
    m_checkTimer->setSingleShot(true);
    m_checkTimer->setInterval(checkDelay);
    connect(m_checkTimer, &QTimer::timeout, this, [this] {
        if (checkTemplate() && m_preview->isVisibleTo(this))
            refreshPreview();
    });
    connect(m_editor, &QPlainTextEdit::textChanged, this, &DesignerDialog::textEdited);
    connect(m_tree, &TemplateTree::insertRequested, m_editor, &TemplateEditor::insertAtCursor);
    connect(m_tree, &TemplateTree::descriptionChanged, m_description, &QLabel::setText);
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

void DesignerDialog::updateTitle()
{
    setWindowTitle(Internal::titleWithName(UiTexts::designerTitle(), m_report.fileName()));
}

void DesignerDialog::rememberSaved(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    QStringList &files = sessionRecentFiles();
    files.removeAll(fileName);
    files.prepend(fileName);
    while (files.size() > recentLimit)
        files.removeLast();
    updateRecentMenu();
}

// The designer opens no reports itself, so the entries only tell what was saved.
void DesignerDialog::updateRecentMenu()
{
    m_recentMenu->clear();
    for (const QString &fileName : sessionRecentFiles())
        m_recentMenu->addAction(fileName)->setEnabled(false);
    m_recentMenu->setEnabled(!sessionRecentFiles().isEmpty());
}

} // namespace Rpt
