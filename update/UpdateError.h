#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace Update {

// A failure of the update check that reaches its caller, with the text the user is shown.
class UpdateError : public std::exception
{
public:
    explicit UpdateError(const QString &text) : m_text(text), m_what(text.toUtf8()) {}

    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_text;
    QByteArray m_what;
};

} // namespace Update
