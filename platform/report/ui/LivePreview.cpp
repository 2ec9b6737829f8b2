#include "LivePreview.h"

#include "PageView.h"
#include "PreparationDialog.h"
#include "ReportUiTexts.h"
#include "UiSupport.h"

#include <QToolBar>
#include <QVBoxLayout>

namespace Rpt {

LivePreview::LivePreview(const Report &source, QAction *refresh, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
    , m_view(new PageView(this))
{
    setObjectName(QStringLiteral("Rpt.LivePreview"));
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addAction(refresh);
    m_view->setZoomMode(PageView::ZoomMode::FitWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_view, 1);
}

// The program sets the variables before it opens the designer (the firm of a bill); they win
// over the defaults in the text, as they will when the program prepares the report.
void LivePreview::showTemplate(const ReportTemplate &reportTemplate)
{
    m_report.setDatabase(m_source.database());
    m_report.setFunctionRegistry(&m_source.functionRegistry());
    m_report.setReportTemplate(reportTemplate);
    for (const QString &name : m_source.variableNames())
        m_report.setVariable(name, m_source.variable(name));
    try {
        if (!prepareWithProgress(m_report, this)) {
            showError(UiTexts::preparationInterrupted());
            return;
        }
    } catch (const std::exception &error) {
        showError(Internal::errorText(error));
        return;
    }
    m_view->setMessage(QString());
    m_view->setPreparedReport(m_report.preparedReport());
}

void LivePreview::showError(const QString &text)
{
    m_view->setMessage(text);
}

} // namespace Rpt
