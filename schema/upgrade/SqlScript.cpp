/*
 * Splits an isql script into the statements of an upgrade step and recognises commands that a step
 * may not hold. splitScript walks the text once and uses skipQuotedOrComment to jump over string
 * literals, quoted identifiers and comments, so a terminator inside them is never seen. Each piece
 * between terminators goes to finish, which strips leading blanks and comments. finish turns a
 * "set term" into the new terminator and keeps any other non-empty piece with its starting line.
 * isScriptCommand uses the same stripping before it matches.
 */
#include "SqlScript.h"

#include <QRegularExpression>

namespace Schema {

namespace {

const QRegularExpression &setTermPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^set\\s+term\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Past the quoted text or comment starting at `i`; `i` itself when none starts there.
qsizetype skipQuotedOrComment(const QString &text, qsizetype i)
{
    const QChar c = text[i];
    const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < text.size()) {
            if (text[j] == c) {
                if (j + 1 < text.size() && text[j + 1] == c) {
                    j += 2; // a doubled quote stays inside
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        // An unclosed quote runs to the end of the text.
        return text.size();
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? text.size() : end + 2;
    }
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), i + 2);
        // The skip stops at the newline rather than after it, so splitScript's main loop still
        // counts that line.
        return end < 0 ? text.size() : end;
    }
    return i;
}

// The text without the blanks and comments in front of it.
QString withoutLeadingComments(const QString &sql)
{
    QString text = sql.trimmed();
    // A leading quote is statement text, not a comment, so the loop stops there and does not strip
    // the literal.
    while (!text.isEmpty() && text[0] != QLatin1Char('\'') && text[0] != QLatin1Char('"')) {
        const qsizetype past = skipQuotedOrComment(text, 0);
        if (past == 0)
            break;
        text = text.mid(past).trimmed();
    }
    return text;
}

} // namespace

QList<ScriptStatement> splitScript(const QString &script)
{
    QList<ScriptStatement> statements;
    QString terminator = QStringLiteral(";");
    qsizetype start = 0;
    int line = 1;
    int startLine = 1;
    auto finish = [&](qsizetype end) {
        // For example, with terminator "^", the piece " -- note\n select 1 " becomes "select 1".
        const QString sql = withoutLeadingComments(script.mid(start, end - start));
        const QRegularExpressionMatch setTerm = setTermPattern().match(sql);
        // A "set term" is itself ended by the old terminator: "set term ^ ;" ends at ";", and from
        // then on "^" splits.
        if (setTerm.hasMatch())
            terminator = setTerm.captured(1);
        else if (!sql.isEmpty())
            statements.append({sql, startLine});
    };
    // the statement's line is the line of its first character that is not blank or comment
    bool seenText = false;
    qsizetype i = 0;
    while (i < script.size()) {
        const qsizetype past = skipQuotedOrComment(script, i);
        if (past != i) {
            // A skipped range that starts with a quote is statement text and can fix the start
            // line. One that starts with '/' or '-' is a comment and cannot.
            const bool comment = script[i] == QLatin1Char('/') || script[i] == QLatin1Char('-');
            if (!seenText && !comment) {
                seenText = true;
                startLine = line;
            }
            line += int(script.mid(i, past - i).count(QLatin1Char('\n')));
            i = past;
            continue;
        }
        // A multi-character terminator is compared over its full length at each position outside
        // quotes and comments.
        if (script.mid(i, terminator.size()) == terminator) {
            finish(i);
            i += terminator.size();
            start = i;
            seenText = false;
            continue;
        }
        if (script[i] == QLatin1Char('\n'))
            ++line;
        else if (!seenText && !script[i].isSpace()) {
            seenText = true;
            startLine = line;
        }
        ++i;
    }
    // Text after the last terminator becomes a statement. finish drops it when only blanks or
    // comments remain.
    finish(script.size());
    return statements;
}

bool isScriptCommand(const QString &sql)
{
    static const QRegularExpression pattern(QStringLiteral("^(commit|rollback|set\\s)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(withoutLeadingComments(sql)).hasMatch();
}

} // namespace Schema
