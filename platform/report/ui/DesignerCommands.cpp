// The designer's commands on the template: check, preview, save and close.

#include "DesignerDialog.h"

#include "LivePreview.h"
#include "ReportUiConstants.h"
#include "ReportUiTexts.h"
#include "TemplateEditor.h"
#include "TemplateTree.h"
#include "UiSupport.h"

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateReader.h"
#include "platform/ui/SoftAssert.h"

#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QUndoStack>

namespace Rpt {

namespace {

const QColor errorColor(0xb0, 0x00, 0x00);
const QColor fineColor(0x00, 0x70, 0x00);

} // namespace

// A text that reads but names a dataset or group it lacks counts as faulty too: it could
// not be prepared, so it is neither saved nor previewed.
ReportTemplate DesignerDialog::parseText() const
{
    ReportTemplate parsed = TemplateReader::read(m_editor->toPlainText().toUtf8());
    parsed.validate();
    return parsed;
}

// The template as the designer would save it: the source's pending edit, else the page's.
ReportTemplate DesignerDialog::checkedTemplate() const
{
    if (isSourceDirty())
        return parseText();
    m_template.validate();
    return m_template;
}

bool DesignerDialog::checkTemplate()
{
    m_checkTimer->stop();
    try {
        const ReportTemplate parsed = checkedTemplate();
        showCheckResult(QString(), 0);
        m_tree->showTemplate(parsed);
        return true;
    } catch (const ReportError &error) {
        showCheckResult(error.userText(), error.line());
    }
    return false;
}

void DesignerDialog::showCheckResult(const QString &error, int line)
{
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, error.isEmpty() ? fineColor : errorColor);
    m_status->setPalette(palette);
    m_status->setText(error.isEmpty() ? UiTexts::templateOk() : error);
    m_editor->setErrorLine(error.isEmpty() ? 0 : line);
}

void DesignerDialog::refreshPreview()
{
    try {
        m_preview->showTemplate(checkedTemplate());
    } catch (const ReportError &error) {
        m_preview->showError(error.userText());
    }
}

bool DesignerDialog::save(bool saveAs)
{
    if (!m_saveHook)
        return false;
    if (!applySourceEdit()) {
        showSource();
        Internal::showError(this, m_status->text());
        return false;
    }
    try {
        m_template.validate();
    } catch (const ReportError &error) {
        showCheckResult(error.userText(), error.line());
        Internal::showError(this, error.userText());
        return false;
    }
    m_report.setReportTemplate(m_template);
    bool saved = false;
    Internal::runGuarded(this, [&] { saved = m_saveHook(m_report, saveAs); });
    if (!saved)
        return false;
    m_undo->setClean();
    m_editor->document()->setModified(false);
    rememberSaved(m_report.fileName());
    updateTitle();
    return true;
}

void DesignerDialog::reject()
{
    if (!isModified()) {
        QDialog::reject();
        return;
    }
    const auto buttons = m_saveHook ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                    : QMessageBox::No | QMessageBox::Cancel;
    const auto answer = QMessageBox::question(this, windowTitle(), UiTexts::saveChanges(),
                                              buttons, QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        if (save(false))
            QDialog::reject();
    } else if (answer == QMessageBox::No) {
        keepEditInReport();
        QDialog::reject();
    }
}

// Not saved, but a following preview shows the edit; a source with an error is dropped.
void DesignerDialog::keepEditInReport()
{
    if (!applySourceEdit())
        qCWarning(virdaLog, "an unsaved source edit with an error is dropped: %s",
                  qPrintable(m_status->text()));
    if (!m_undo->isClean())
        m_report.setReportTemplate(m_template);
}

} // namespace Rpt
