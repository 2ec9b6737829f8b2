/*
 * Builds the report errors: an ordinary error with a template line, the silent abort from
 * Ui::UserError::silent(), and the interruption, the only kind whose isInterrupted() is true.
 */
#include "ReportError.h"

#include "ReportTexts.h"

namespace Rpt {

ReportError::ReportError(const QString &userText, int line)
    : Ui::UserError(userText)
    , m_line(line)
{
}

ReportError ReportError::aborted()
{
    return ReportError(Ui::UserError::silent(), 0);
}

ReportError ReportError::interrupted()
{
    ReportError error{Texts::interrupted()};
    error.m_interrupted = true;
    return error;
}

} // namespace Rpt
