#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// What the workers of the stress run and its controller exchange: the fixture they share and
// one record per operation, written as JSON lines.
namespace Stress {

// The rows every worker knows about before it starts.
struct Fixture
{
    QList<int> hotFirms;   // edited by every worker at once, never deleted
    QList<int> billFirms;  // one member firm with dues per worker
    int leftFirm = 0;      // left the association: bills are refused
    int noDuesFirm = 0;    // a member without dues defined: bills are refused
    int missingFirm = 0;   // an id no firm has

    QJsonObject toJson() const;
    static Fixture fromJson(const QJsonObject &json);
};

// One row a saved operation inserted, changed or deleted, with the columns it wrote as text.
struct Write
{
    QString table;
    int id = 0;
    QString action; // "insert", "update", "delete"
    QVariantMap values; // column -> canonical text, or a null QVariant for NULL
    // for an update: what the worker's screen showed in each column written, before the edit
    QVariantMap seen;
};

struct OpRecord
{
    int number = 0;
    QString type;
    bool saved = false;
    QList<Write> writes;
    QString errorKind; // for a refused operation
    QString message;   // the user's text of the refusal
    bool keptTyped = true; // the row stayed in edit state with the typed values
    bool changedNothing = true; // what the worker could check itself after a refusal

    QJsonObject toJson() const;
    static OpRecord fromJson(const QJsonObject &json);
};

// The number the fixture's log triggers note with every row an operation writes.
inline int operationCode(int worker, int operation)
{
    return worker * 100000 + operation;
}

// The text a value is compared by: the same for what a worker typed and what the database
// gives back. NULL is a null QVariant.
QVariant canonical(const QVariant &value);

// The columns the workers write and the check compares.
inline const QStringList firmColumns = {
    QStringLiteral("OPF"), QStringLiteral("NAME"), QStringLiteral("INN"), QStringLiteral("OGRN"),
    QStringLiteral("CITY"), QStringLiteral("EMP_HI_COUNT"), QStringLiteral("CONTROL_DATE"),
    QStringLiteral("AFFILANT"), QStringLiteral("COMMENT")};
inline const QStringList payColumns = {QStringLiteral("FIRM_ID"), QStringLiteral("PAYDATE"),
                                       QStringLiteral("KIND"), QStringLiteral("COST"),
                                       QStringLiteral("DESCR")};

} // namespace Stress
