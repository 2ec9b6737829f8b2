#pragma once

#include <QList>
#include <QString>

namespace Schema {

// One statement of an isql script with the line it starts on (1-based).
struct ScriptStatement
{
    QString sql;
    int line = 0;
};

// The statements of an isql script, split at the terminator: ";" until a "set term X ;"
// changes it (the "set term" statements themselves are consumed). Terminators inside string
// literals, quoted identifiers and comments do not count. Each statement is trimmed and
// keeps its text otherwise, so routine bodies reach the server as written. Text after the
// last terminator is a statement too.
QList<ScriptStatement> splitScript(const QString &script);

// Whether the statement ends or opens a transaction or is a command of isql rather than of
// the server ("commit", "rollback", "set ..."): a step may not contain one.
bool isScriptCommand(const QString &sql);

} // namespace Schema
