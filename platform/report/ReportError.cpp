#include "ReportError.h"

#include "ReportTexts.h"

namespace Rpt {

ReportError::ReportError(const QString &userText, int line)
    : m_userText(userText)
    , m_line(line)
    , m_what(userText.toUtf8())
{
}

ReportError ReportError::aborted()
{
    ReportError error{QString()};
    error.m_silent = true;
    return error;
}

ReportError ReportError::interrupted()
{
    ReportError error{Texts::interrupted()};
    error.m_interrupted = true;
    return error;
}

} // namespace Rpt
