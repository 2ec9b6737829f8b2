#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace Reports {

// An error raised by a report script function; it ends the script call that made it.
class ScriptError : public std::exception
{
public:
    enum class Kind {
        Message,    // an error with its text for the user
        Conversion, // an argument or a number that does not convert to the type asked for
        Abort,      // the silent abort: the operation ends and no message is shown
    };

    ScriptError(Kind kind, const QString &userText);
    static ScriptError abort() { return ScriptError(Kind::Abort, QString()); }

    Kind kind() const { return m_kind; }
    bool isSilent() const { return m_kind == Kind::Abort; }
    const QString &userText() const { return m_userText; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_userText;
    QByteArray m_what;
};

} // namespace Reports
