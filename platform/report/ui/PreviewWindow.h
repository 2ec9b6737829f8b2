#pragma once

#include "ActionSet.h"
#include "PageFinder.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QStatusBar;
class QLineEdit;
class QSpinBox;
class QToolBar;

namespace Rpt {

class PageView;
class Report;

// The preview of a prepared report: modal dialog (exec()). It shows the pages the report has
// prepared, prints and exports them, changes the page setup and, through the program's edit
// handler, opens the designer. The report is not owned and outlives the window.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    enum class ExportFormat { Pdf, Html, Odt, Text };

    explicit PreviewWindow(Report &report, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // The edit command ("Редактировать", opens the designer). Hidden while no handler is set.
    // After the handler returns the preview prepares the report again (PreparationDialog) and
    // shows the new pages (an error then is shown in a message box and the old pages stay, as
    // they do when the user interrupts the preparation).
    void setEditHandler(std::function<void(QWidget *parent)> handler);

    PageView *pageView() const { return m_view; }
    // Writes the shown pages to a file; an error is shown in a message box. The status line
    // under the pages then says where the file is, with «Открыть папку»; a PDF is opened in
    // the system's viewer too.
    void exportTo(ExportFormat format, const QString &fileName);
    QStatusBar *statusLine() const { return m_statusLine; }

protected:
    // Asks where to write an export: a save dialog with the format's filter. Empty when the
    // user cancels.
    virtual QString askExportFileName(ExportFormat format, const QString &proposedName);
    // Opens an exported file in the program the system has for it.
    virtual void openExportedFile(const QString &fileName);

private:
    void createActions();
    void setIcons();
    void createToolBar();
    void buildLayout();
    void connectView();

    void print();
    void exportReport(ExportFormat format);
    void editPageSetup();
    void edit();
    void prepareAgain();
    void showPages();
    void updateTitle();
    void updateNavigation();
    void updateZoomBox();
    void zoomBoxChosen(int index);
    void findNext();
    void focusFind();

    Report &m_report; // not owned
    Internal::ActionSet m_actions;
    PageView *m_view;
    QToolBar *m_toolBar;
    QComboBox *m_zoomBox;
    QSpinBox *m_pageBox;
    QLineEdit *m_findBox;
    QLabel *m_findStatus;
    QStatusBar *m_statusLine;
    QString m_exported; // the last file written by an export
    std::function<void(QWidget *)> m_editHandler;
    std::optional<TextMatch> m_match;
};

// Shows the report's prepared pages in a modal PreviewWindow.
void showPreparedReport(Report &report, QWidget *parent,
                        std::function<void(QWidget *)> editHandler = {});

} // namespace Rpt
