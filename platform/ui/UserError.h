#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace Ui {

// A failure that carries the text the user is shown: the program's own refusals (a missing
// service, an update address not set, a report that cannot go on). The error guard shows
// text(); a silent one ends the user's action without a message, for an operation that has
// told the user already or that the user cancelled.
class UserError : public std::exception
{
public:
    explicit UserError(const QString &text) : m_text(text), m_what(text.toUtf8()) {}
    static UserError silent()
    {
        UserError error{QString()};
        error.m_silent = true;
        return error;
    }

    const QString &text() const { return m_text; }
    bool isSilent() const { return m_silent; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_text;
    QByteArray m_what;
    bool m_silent = false;
};

} // namespace Ui
