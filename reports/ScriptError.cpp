/*
 * Keeps the user text both as a QString and as UTF-8 bytes, which what() returns.
 */
#include "ScriptError.h"

namespace Reports {

ScriptError::ScriptError(Kind kind, const QString &userText)
    : m_kind(kind)
    , m_userText(userText)
    , m_what(userText.toUtf8())
{
}

} // namespace Reports
