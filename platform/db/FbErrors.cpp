/*
 * Turns a failed status from the client library into a Db::Error. The status vector is walked into
 * its GDS codes, and each string or number argument is tagged with the code it follows. The
 * formatted server text and SQL code are taken, and the first matching group of codes picks the
 * error kind, the object name and the user's text. Key, check, validity, lock and permission
 * errors get the server text appended on a second line. isDatabaseInUse later recognises the
 * in-use case from the codes and the exact user text set here.
 */
#include "DbTexts.h"
#include "ErrorChecks.h"
#include "FbInternal.h"

#include <QHash>

#include <iberror.h>

namespace Db::Internal {

namespace {

// One argument of the status vector, tagged with the last GDS code before it so callers can ask
// for the arguments of one code.
struct StatusArgument
{
    qint64 gds = 0;      // the GDS code this argument belongs to
    QString text;        // a string argument
    qint64 number = 0;   // a number argument
    bool isNumber = false;
};

// Walks the classic status vector: codes with the arguments that follow each.
void walk(const intptr_t *vector, QList<qint64> &codes, QList<StatusArgument> &arguments)
{
    // The GDS code the next arguments belong to; zero for any argument before the first code.
    qint64 current = 0;
    // Each entry is a tag and one value, except isc_arg_cstring, which takes a length and then a
    // pointer; a null vector gives no codes and no arguments.
    while (vector && *vector != isc_arg_end) {
        const intptr_t tag = *vector++;
        const intptr_t value = *vector++;
        switch (tag) {
        case isc_arg_gds:
            current = value;
            codes.append(value);
            break;
        case isc_arg_string:
        case isc_arg_interpreted:
        case isc_arg_sql_state: {
            // An SQL state is skipped: it is neither a code nor an argument that the checks look
            // at.
            if (tag == isc_arg_sql_state)
                break;
            StatusArgument argument;
            argument.gds = current;
            argument.text = QString::fromUtf8(reinterpret_cast<const char *>(value));
            arguments.append(argument);
            break;
        }
        case isc_arg_cstring: {
            // length, then pointer
            const intptr_t pointer = *vector++;
            StatusArgument argument;
            argument.gds = current;
            argument.text = QString::fromUtf8(reinterpret_cast<const char *>(pointer), int(value));
            arguments.append(argument);
            break;
        }
        case isc_arg_number: {
            StatusArgument argument;
            argument.gds = current;
            argument.number = value;
            argument.isNumber = true;
            arguments.append(argument);
            break;
        }
        // Any other tag is passed over together with its one value.
        default:
            break;
        }
    }
}

QStringList textsOf(const QList<StatusArgument> &arguments, qint64 gds)
{
    // Collects the string arguments of one code in vector order; number arguments are left out.
    QStringList texts;
    for (const StatusArgument &argument : arguments) {
        if (argument.gds == gds && !argument.isNumber)
            texts.append(argument.text);
    }
    return texts;
}

QString firstTextOf(const QList<StatusArgument> &arguments, qint64 gds)
{
    const QStringList texts = textsOf(arguments, gds);
    // Returns an empty string when the code has no string argument.
    return texts.isEmpty() ? QString() : texts.first();
}

// The exception's name is the first string after isc_except, its message the second.
QStringList userExceptionTexts(const QList<StatusArgument> &arguments)
{
    QStringList texts;
    // Collection starts at the first argument of isc_except and keeps taking string arguments of
    // later codes until isc_stack_trace, so call-stack text never becomes the name or the message.
    bool inException = false;
    for (const StatusArgument &argument : arguments) {
        if (argument.gds == isc_except)
            inException = true;
        else if (argument.gds == isc_stack_trace)
            break;
        if (inException && !argument.isNumber)
            texts.append(argument.text);
    }
    return texts;
}

bool isAnyOf(const QList<qint64> &codes, std::initializer_list<qint64> wanted)
{
    for (const qint64 code : wanted) {
        if (codes.contains(code))
            return true;
    }
    return false;
}

// "no permission for INSERT access to TABLE PAY" in the user's words
QString noPermissionText(const QStringList &texts)
{
    static const QHash<QString, QString> operations = {
        {QStringLiteral("SELECT"), Texts::tr("чтение")},
        {QStringLiteral("INSERT"), Texts::tr("добавление записей")},
        {QStringLiteral("UPDATE"), Texts::tr("изменение записей")},
        {QStringLiteral("DELETE"), Texts::tr("удаление записей")},
        {QStringLiteral("EXECUTE"), Texts::tr("выполнение")},
        {QStringLiteral("USAGE"), Texts::tr("использование")},
        {QStringLiteral("REFERENCES"), Texts::tr("ссылка")},
    };
    static const QHash<QString, QString> objects = {
        {QStringLiteral("TABLE"), Texts::tr("таблица")},
        {QStringLiteral("VIEW"), Texts::tr("представление")},
        {QStringLiteral("PROCEDURE"), Texts::tr("процедура")},
        {QStringLiteral("FUNCTION"), Texts::tr("функция")},
        {QStringLiteral("GENERATOR"), Texts::tr("генератор")},
        {QStringLiteral("SEQUENCE"), Texts::tr("генератор")},
        {QStringLiteral("EXCEPTION"), Texts::tr("исключение")},
        {QStringLiteral("COLUMN"), Texts::tr("поле")},
    };
    // The first three string arguments are the operation, the object type and the object name. A
    // word missing from the tables is shown in lower case as it came, and a missing argument gives
    // an empty string. For INSERT, TABLE, PAY the text gets «добавление записей», «таблица» and
    // PAY.
    const QString operation = texts.value(0).trimmed().toUpper();
    const QString object = texts.value(1).trimmed().toUpper();
    return Texts::noPermission().arg(operations.value(operation, operation.toLower()),
                                     objects.value(object, object.toLower()),
                                     texts.value(2).trimmed());
}

} // namespace

Error makeError(ClientLibrary &client, const Firebird::IStatus *status)
{
    auto *mutableStatus = const_cast<Firebird::IStatus *>(status);
    const intptr_t *vector = mutableStatus->getErrors();
    QList<qint64> codes;
    QList<StatusArgument> arguments;
    walk(vector, codes, arguments);

    // formatStatus is given one byte less than the buffer, and the length it returns is capped to
    // that before reading, so a long text is cut rather than read past the buffer.
    char buffer[4096];
    const unsigned length = client.util->formatStatus(buffer, sizeof buffer - 1, mutableStatus);
    const QString serverText = QString::fromUtf8(buffer, int(qMin<unsigned>(length, sizeof buffer - 1)));
    // Zero when isc_sqlcode could not be resolved.
    const int sqlCode = client.sqlcode ? int(client.sqlcode(vector)) : 0;

    // The checks below run in order and the first match wins, so a status that carries both
    // isc_except and a key code is a user exception. Anything unmatched stays Other and shows the
    // server's own text.
    ErrorKind kind = ErrorKind::Other;
    QString userText = serverText;
    QString objectName;
    if (codes.contains(isc_except)) {
        kind = ErrorKind::UserException;
        const QStringList texts = userExceptionTexts(arguments);
        // A user exception shows its own message; when there is no second string, the exception's
        // name stands in for it.
        objectName = texts.value(0);
        userText = texts.value(1, objectName);
    } else if (codes.contains(isc_foreign_key)) {
        kind = ErrorKind::ForeignKey;
        objectName = firstTextOf(arguments, isc_foreign_key);
        // The more specific codes pick the text: a row still referenced by another, or a
        // referenced row that does not exist; otherwise the general foreign-key text is used.
        if (codes.contains(isc_foreign_key_references_present))
            userText = Texts::foreignKeyReferenced().arg(objectName);
        else if (codes.contains(isc_foreign_key_target_doesnt_exist))
            userText = Texts::foreignKeyMissing().arg(objectName);
        else
            userText = Texts::foreignKey().arg(objectName);
    } else if (isAnyOf(codes, {isc_unique_key_violation, isc_no_dup})) {
        kind = ErrorKind::UniqueKey;
        // The constraint's name comes from whichever of the two codes is present, with
        // isc_unique_key_violation preferred; the key's value comes from the isc_idx_key_value
        // arguments and is empty if there are none.
        objectName = codes.contains(isc_unique_key_violation)
                         ? firstTextOf(arguments, isc_unique_key_violation)
                         : firstTextOf(arguments, isc_no_dup);
        userText = Texts::uniqueKey().arg(objectName, firstTextOf(arguments, isc_idx_key_value));
    } else if (codes.contains(isc_check_constraint)) {
        kind = ErrorKind::Check;
        objectName = firstTextOf(arguments, isc_check_constraint);
        userText = Texts::checkConstraint().arg(objectName);
    } else if (codes.contains(isc_not_valid)) {
        kind = ErrorKind::NotValid;
        const QStringList texts = textsOf(arguments, isc_not_valid);
        objectName = texts.value(0);
        // The first two string arguments of isc_not_valid fill the text, and the first is also
        // kept as the object name.
        userText = Texts::notValid().arg(texts.value(0), texts.value(1));
    } else if (isAnyOf(codes, {isc_lock_conflict, isc_deadlock, isc_update_conflict,
                               isc_concurrent_transaction})) {
        kind = ErrorKind::LockConflict;
        // Deadlocks, update conflicts and concurrent transactions all get the same text as a lock
        // conflict.
        userText = Texts::lockConflict();
    } else if (isAnyOf(codes, {isc_network_error, isc_net_read_err, isc_net_write_err,
                               isc_lost_db_connection, isc_conn_lost, isc_att_shutdown,
                               isc_shutdown})) {
        kind = ErrorKind::LostConnection;
        // The server's text is already inside this message, which is why LostConnection is not in
        // the list that appends it below.
        userText = Texts::lostConnection().arg(serverText);
    } else if (codes.contains(isc_already_opened)
               || (codes.contains(isc_io_error)
                   && textsOf(arguments, isc_io_error).value(0) == QLatin1String("lock"))) {
        // the embedded engine of another process has the file: no login can change that
        userText = Texts::databaseInUse();
    } else if (codes.contains(isc_no_priv)) {
        kind = ErrorKind::NoPermission;
        const QStringList texts = textsOf(arguments, isc_no_priv);
        // The third string argument is the object's name; the first two are the operation and the
        // object type.
        objectName = texts.value(2).trimmed();
        userText = noPermissionText(texts);
    } else if (codes.contains(isc_wrong_ods)) {
        kind = ErrorKind::Settings; // no login mends it: the settings name a file this server cannot open
        // These are the number arguments of isc_wrong_ods in order; the text uses the first and
        // the third, and a missing one prints as 0.
        QList<qint64> versions;
        for (const StatusArgument &argument : arguments) {
            if (argument.gds == isc_wrong_ods && argument.isNumber)
                versions.append(argument.number);
        }
        userText = Texts::oldStructure()
                       .arg(firstTextOf(arguments, isc_wrong_ods))
                       .arg(versions.value(0))
                       .arg(versions.value(2));
    } else if (codes.contains(isc_string_truncation)) {
        kind = ErrorKind::Conversion;
        // Exactly two numbers under isc_trunc_limits fill in the limits; any other count gives the
        // text without them.
        QList<qint64> limits;
        for (const StatusArgument &argument : arguments) {
            if (argument.gds == isc_trunc_limits && argument.isNumber)
                limits.append(argument.number);
        }
        userText = limits.size() == 2
                       ? Texts::stringTooLong().arg(limits[0]).arg(limits[1])
                       : Texts::stringTooLongPlain();
    }
    // the explanation first, then what the server said, for the one who has to dig
    if (kind == ErrorKind::ForeignKey || kind == ErrorKind::UniqueKey || kind == ErrorKind::Check
        || kind == ErrorKind::NotValid || kind == ErrorKind::LockConflict
        || kind == ErrorKind::NoPermission)
        userText += QLatin1Char('\n') + serverText;
    // The GDS codes travel with the error so callers such as isDatabaseInUse can test them later.
    Error error(kind, userText, serverText, sqlCode, codes);
    error.setObjectName(objectName);
    return error;
}

} // namespace Db::Internal

namespace Db {

// The isc_io_error case depends on the user text matching the in-use text exactly. makeError sets
// that text only when the io error's first string argument is "lock", and it leaves Other errors
// without the appended server text, so the comparison holds.
bool isDatabaseInUse(const Error &error)
{
    return error.hasGdsCode(isc_already_opened)
           || (error.hasGdsCode(isc_io_error) && error.userText() == Texts::databaseInUse());
}

} // namespace Db
