#pragma once

#include "platform/report/Report.h"

#include <QWidget>

class QAction;

namespace Rpt {

class PageView;

// The designer's view of the report as the edited text gives it. It prepares its own copy of
// the report on the source report's connection and functions, with the source's variables,
// so the source report keeps its pages; an error is shown in place of the pages.
class LivePreview : public QWidget
{
    Q_OBJECT

public:
    // The source report is not owned and outlives the preview; `refresh` is the designer's
    // command that prepares again, shown above the pages.
    LivePreview(const Report &source, QAction *refresh, QWidget *parent = nullptr);

    void showTemplate(const ReportTemplate &reportTemplate);
    void showError(const QString &text);
    PageView *pageView() const { return m_view; }

private:
    const Report &m_source;
    Report m_report;
    PageView *m_view;
};

} // namespace Rpt
