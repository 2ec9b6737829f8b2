#pragma once

#include "platform/ui/UserError.h"

#include <QString>

namespace Rpt {

// The one error type of the report engine: a broken template, a failed script or expression,
// a dataset the database refused. The text is for the user and names the template line where
// there is one; line() is 0 when the error has no place in the template. The program's error
// guard shows it as any user error, and passes the silent abort over.
class ReportError : public Ui::UserError
{
public:
    explicit ReportError(const QString &userText, int line = 0);
    // The silent abort: the report ends and nobody is told. A registered function throws it
    // when its operation must stop without a message of its own (the declension library
    // missing); the engine passes it on as it is.
    static ReportError aborted();
    // The preparation was interrupted (Interruption): by the user, a signal or a time limit.
    static ReportError interrupted();

    const QString &userText() const { return text(); }
    int line() const { return m_line; }
    bool isInterrupted() const { return m_interrupted; }

private:
    ReportError(const Ui::UserError &base, int line) : Ui::UserError(base), m_line(line) {}

    int m_line;
    bool m_interrupted = false;
};

} // namespace Rpt
