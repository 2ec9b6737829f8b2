// The preview's commands that leave the window: printing, export and the page setup.

#include "PreviewWindow.h"

#include "PageSetupDialog.h"
#include "PageView.h"
#include "ReportPrinting.h"
#include "ReportUiTexts.h"
#include "UiSupport.h"

#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QUrl>

namespace Rpt {

namespace {

// The file dialog's filter, and the suffix used both in the proposed name and by the dialog when
// the user types none.
struct ExportKind
{
    QString filter;
    QString suffix;
};

ExportKind exportKind(PreviewWindow::ExportFormat format)
{
    switch (format) {
    case PreviewWindow::ExportFormat::Pdf:
        return {UiTexts::filterPdf(), QStringLiteral("pdf")};
    case PreviewWindow::ExportFormat::Html:
        return {UiTexts::filterHtml(), QStringLiteral("html")};
    case PreviewWindow::ExportFormat::Odt:
        return {UiTexts::filterOdt(), QStringLiteral("odt")};
    case PreviewWindow::ExportFormat::Text:
        break;
    }
    // ExportFormat::Text, and any value outside the enumeration, give plain text.
    return {UiTexts::filterText(), QStringLiteral("txt")};
}

} // namespace

void PreviewWindow::print()
{
    const PreparedReport &pages = m_view->preparedReport();
    // Uses the view's copy of the pages, which stays after a failed preparation; with no pages
    // nothing is printed.
    if (pages.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The printer is set up before the dialog opens, so the dialog starts from those settings.
    ReportPrinting::setUpPrinter(printer, m_report, pages);
    QPrintDialog dialog(&printer, this);
    // The page range the user can choose is limited to 1 … the page count.
    dialog.setMinMax(1, int(pages.pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    Internal::runGuarded(this, [&] { ReportPrinting::print(printer, pages); });
}

void PreviewWindow::exportReport(ExportFormat format)
{
    // For example, "sales.rpt" exported as PDF proposes "sales.pdf"; a report without a file name
    // gets the default name.
    QString base = QFileInfo(m_report.fileName()).completeBaseName();
    if (base.isEmpty())
        base = UiTexts::defaultExportName();
    const QString fileName
        = askExportFileName(format, base + QLatin1Char('.') + exportKind(format).suffix);
    // An empty name means the dialog was cancelled.
    if (!fileName.isEmpty())
        exportTo(format, fileName);
}

void PreviewWindow::exportTo(ExportFormat format, const QString &fileName)
{
    const PreparedReport &pages = m_view->preparedReport();
    const QString title = QFileInfo(m_report.fileName()).completeBaseName();
    const bool written = Internal::runGuarded(this, [&] {
        switch (format) {
        case ExportFormat::Pdf:
            ReportExport::toPdf(pages, fileName, title);
            break;
        case ExportFormat::Html:
            ReportExport::toHtml(pages, fileName, title);
            break;
        case ExportFormat::Odt:
            ReportExport::toOdt(pages, fileName);
            break;
        case ExportFormat::Text:
            ReportExport::toText(pages, fileName);
            break;
        }
    });
    // When runGuarded returns false, nothing is said and nothing is opened.
    if (!written)
        return;
    // opening the file may fail without a word from the system: where it is stays said
    m_exported = QFileInfo(fileName).absoluteFilePath();
    // The status line stays hidden until the first export that runGuarded reports as written.
    m_statusLine->showMessage(UiTexts::exportWritten().arg(QDir::toNativeSeparators(m_exported)));
    m_statusLine->show();
    // Only PDF files are opened after export.
    if (format == ExportFormat::Pdf)
        openExportedFile(fileName);
}

QString PreviewWindow::askExportFileName(ExportFormat format, const QString &proposedName)
{
    const ExportKind kind = exportKind(format);
    QFileDialog dialog(this, UiTexts::exportTitle());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(kind.filter);
    dialog.setDefaultSuffix(kind.suffix);
    dialog.selectFile(proposedName);
    // A cancelled dialog, or one with no file, yields an empty name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void PreviewWindow::openExportedFile(const QString &fileName)
{
    // The status line's button also passes a folder path here.
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

// The page setup belongs to the template: the report is changed (and so marked modified)
// and prepared again on the new paper.
void PreviewWindow::editPageSetup()
{
    PageSetupDialog dialog(m_report.reportTemplate().page, this);
    // A cancelled dialog, or OK with an unchanged setup, leaves the report untouched and not
    // prepared again.
    if (dialog.exec() != QDialog::Accepted || dialog.pageSetup() == m_report.reportTemplate().page)
        return;
    // The template is copied, changed and set back as a whole.
    ReportTemplate changed = m_report.reportTemplate();
    changed.page = dialog.pageSetup();
    m_report.setReportTemplate(changed);
    // The new pages are shown only if this preparation succeeds.
    prepareAgain();
}

} // namespace Rpt
