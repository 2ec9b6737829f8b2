#pragma once

#include "ActionSet.h"

#include "platform/report/ReportTemplate.h"

#include <QDialog>

#include <functional>

class QLabel;
class QMenu;
class QSplitter;
class QTimer;

namespace Rpt {

class LivePreview;
class Report;
class TemplateEditor;
class TemplateTree;

// The report designer: modal dialog (exec()) over the template source of a report, with the
// datasets, variables and functions it can use, a check of the text as it is typed and a
// preview of the result. The designer writes nothing itself: Save goes to the program's
// save hook, which keeps the template where the program keeps it. The report is not owned
// and outlives the dialog.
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
    // The reports saved in this session, the last first.
    static QStringList recentFiles();

    TemplateEditor *editor() const { return m_editor; }
    TemplateTree *tree() const { return m_tree; }
    LivePreview *preview() const { return m_preview; }

public slots:
    // Closing with unsaved edits asks whether to save them first.
    void reject() override;

private:
    void createActions();
    void createMenus();
    void buildLayout();
    void connectParts();
    void textEdited();
    ReportTemplate parseText() const;
    void showCheckResult(const QString &error, int line);
    void keepEditInReport();
    void updateTitle();
    void rememberSaved(const QString &fileName);
    void updateRecentMenu();

    Report &m_report; // not owned
    Internal::ActionSet m_actions;
    TemplateTree *m_tree;
    QLabel *m_description;
    TemplateEditor *m_editor;
    LivePreview *m_preview;
    QSplitter *m_splitter;
    QLabel *m_status;
    QMenu *m_recentMenu;
    QTimer *m_checkTimer;
    SaveHook m_saveHook;
};

} // namespace Rpt
