#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace Rpt {

// The one error type of the report engine: a broken template, a failed script or expression,
// a dataset the database refused. The text is for the user and names the template line where
// there is one; line() is 0 when the error has no place in the template.
class ReportError : public std::exception
{
public:
    explicit ReportError(const QString &userText, int line = 0);
    // The silent abort: the report ends and nobody is told. A registered function throws it
    // when its operation must stop without a message of its own (the declension library
    // missing); the engine passes it on as it is.
    static ReportError aborted();
    // The preparation was interrupted (Interruption): by the user, a signal or a time limit.
    static ReportError interrupted();

    const QString &userText() const { return m_userText; }
    int line() const { return m_line; }
    bool isSilent() const { return m_silent; }
    bool isInterrupted() const { return m_interrupted; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_userText;
    int m_line;
    bool m_silent = false;
    bool m_interrupted = false;
    QByteArray m_what;
};

} // namespace Rpt
