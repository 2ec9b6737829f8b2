#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace App {

// A failure of the shell that carries the text the user is shown.
class UserError : public std::exception
{
public:
    explicit UserError(const QString &text) : m_text(text), m_what(text.toUtf8()) {}

    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_text;
    QByteArray m_what;
};

} // namespace App
