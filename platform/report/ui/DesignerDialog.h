#pragma once

#include "ActionSet.h"

#include "platform/report/ReportTemplate.h"

#include <QDialog>

#include <functional>

class QFontComboBox;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QTextCharFormat;
class QTimer;
class QToolBar;
class QUndoStack;

namespace Rpt {

class BandEditor;
class DesignPanel;
class LivePreview;
class PageDesigner;
class Report;
class TemplateEditor;
class TemplateTree;

// The report designer: modal dialog (exec()) over a report's template. The page ("Страница")
// shows the bands as they print, edited in place with placeholders as chips; the side panel
// holds the bands' properties, the datasets and the variables; the source ("Исходный текст")
// is the template's XML for experts. Every edit is a command on one undo stack; a source edit
// becomes one when the page is shown again. The tree offers the datasets, variables and
// functions to drag or double-click in, the text is checked as it is typed and the preview
// shows the result. The designer writes nothing itself: Save goes to the program's save
// hook, which keeps the template where the program keeps it. The report is not owned and
// outlives the dialog.
class DesignerDialog : public QDialog
{
    Q_OBJECT

public:
    // Returns true when the template was saved where the program keeps it.
    using SaveHook = std::function<bool(Report &report, bool saveAs)>;

    explicit DesignerDialog(Report &report, QWidget *parent = nullptr);
    ~DesignerDialog() override;

    // Without a hook Save and Save As are disabled.
    void setSaveHook(SaveHook hook);
    // «Открыть отчет»: `list` fills the menu with the reports the program keeps, calling
    // `chosen` with the item picked; `load` loads that item's report into the report. Without
    // hooks the menu is disabled.
    using ListHook = std::function<void(QMenu *menu,
                                        const std::function<void(QAction *item)> &chosen)>;
    using LoadHook = std::function<void(QAction *item, Report &report)>;
    void setOpenHooks(ListHook list, LoadHook load);
    QMenu *openMenu() const { return m_openMenu; }
    // Loads the chosen report, after asking about unsaved edits of this one.
    void openReport(QAction *item);

    // The text differs from what the report was opened or last saved with.
    bool isModified() const;
    // Reads the text now: the status line says "Шаблон без ошибок" or the error, whose line
    // is marked. True when the text is a valid template.
    bool checkTemplate();
    // Prepares the text's report in the preview pane.
    void refreshPreview();
    // Applies the text to the report and hands it to the save hook. Nothing is applied or
    // saved when the text has an error. True when the hook saved it.
    bool save(bool saveAs);
    // The reports saved, the last first; kept in the program's settings.
    static QStringList recentFiles();

    TemplateEditor *editor() const { return m_editor; }
    TemplateTree *tree() const { return m_tree; }
    LivePreview *preview() const { return m_preview; }
    PageDesigner *page() const { return m_page; }
    DesignPanel *panel() const { return m_panel; }
    QUndoStack *undoStack() const { return m_undo; }
    // The template as the designer holds it now (the source's pending edit not applied).
    const ReportTemplate &currentTemplate() const { return m_template; }

    // The tabs: false when the source does not read (the source stays, its error shown).
    bool showPage();
    void showSource();
    bool isSourceShown() const;

public slots:
    // Closing with unsaved edits asks whether to save them first.
    void reject() override;

private:
    friend class TemplateCommand;

    void createActions();
    void createFormatActions();
    void createMenus();
    QWidget *createPageTab();
    void buildLayout();
    void connectParts();
    void textEdited();
    ReportTemplate parseText() const;
    ReportTemplate checkedTemplate() const;
    void showCheckResult(const QString &error, int line);
    void keepEditInReport();
    bool mayLeaveReport(); // unsaved edits: saved, dropped, or false to stay
    void showReportAgain(); // the report's template, as if the designer had opened on it
    void fillOpenMenu();
    void updateTitle();
    void rememberSaved(const QString &fileName);
    void updateRecentMenu();
    // The edit as a command on the undo stack; `key` joins edits of one field in a row.
    void pushEdit(const ReportTemplate &after, const QString &text, const QString &key = {});
    // What a command does and undoes: the designer's parts show the template.
    void applyTemplate(const ReportTemplate &reportTemplate);
    bool isSourceDirty() const;
    bool applySourceEdit();
    void showSourceText();
    void undo();
    void redo();
    void insertFromTree(const QString &text, const QString &pageText);
    void editPlaceholder(int bandIndex, int position);
    void editPageSetup();
    BandEditor *formatTarget() const;
    void mergeCharFormat(const QTextCharFormat &format);
    void setAlignment(Qt::Alignment alignment);
    void editTable(int what);
    void showFormatOf(BandEditor *band);
    bool eventFilter(QObject *watched, QEvent *event) override;

    Report &m_report; // not owned
    Internal::ActionSet m_actions;
    ReportTemplate m_template;
    QString m_sourceText; // the source of m_template as the source tab shows it
    QUndoStack *m_undo;
    TemplateTree *m_tree;
    QLabel *m_description;
    QTabWidget *m_tabs;
    PageDesigner *m_page;
    DesignPanel *m_panel;
    QToolBar *m_formatBar;
    QFontComboBox *m_fontBox;
    QComboBox *m_sizeBox;
    TemplateEditor *m_editor;
    LivePreview *m_preview;
    QSplitter *m_splitter;
    QLabel *m_status;
    QMenu *m_recentMenu;
    QMenu *m_openMenu = nullptr;
    ListHook m_listHook;
    LoadHook m_loadHook;
    QTimer *m_checkTimer;
    SaveHook m_saveHook;
    bool m_switchingTabs = false;
    bool m_commandOfItsOwn = false; // the band edit under way is no typing to join

};

} // namespace Rpt
