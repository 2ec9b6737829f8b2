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

    const QString &userText() const { return m_userText; }
    int line() const { return m_line; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_userText;
    int m_line;
    QByteArray m_what;
};

} // namespace Rpt
