/*
 * Runs a report from the command line. Its template comes from a stored report by id or from a
 * file, or only an --eval expression is computed. The result is printed as plain text to out, or
 * written to a file of a known format. Meanwhile a Watchdog with the timeout and signal handlers
 * can interrupt the run through a shared Rpt::Interruption. parse yields Options or a Failure,
 * render does the work, renderWatched turns interruptions into ReportFailed, and run maps each
 * error type to an ExitCode with one err line.
 */
#include "ReportCommand.h"

#include "ReportCommandTexts.h"
#include "Watchdog.h"

#include "app/BatchConnection.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Interruption.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ValueText.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>

#include <filesystem>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace ReportCli {

namespace {

// A refusal with its exit code and message.
struct Failure
{
    ExitCode code;
    QString text;
};

// The --eval expression is set and read back under this name. It is set after the --var and --text
// variables, so it replaces one of the same name.
const QString evalVariable = QStringLiteral("выражение_командной_строки");
// Generous: a report of the whole register takes a minute.
constexpr int defaultTimeout = 600;

struct Options
{
    // Empty when --id is not given; any integer, 0 included, is an id.
    std::optional<int> id;
    QString templateFile;
    QList<std::pair<QString, QString>> variables; // name, expression
    QString outFile;
    QString expression;
    bool evaluate = false;
    QString database;
    int timeout = defaultTimeout; // seconds, 0 for none
};

// Splits at the first '=' only: "x = a=b" gives the name "x" and the untrimmed value " a=b". A
// missing '=' (index -1), a leading '=', an empty name or a name with a space is BadArguments.
std::pair<QString, QString> splitAssignment(const QString &assignment)
{
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    const QString name = assignment.left(equals).trimmed();
    if (equals <= 0 || name.isEmpty() || name.contains(QLatin1Char(' ')))
        throw Failure{BadArguments, Texts::badVariable().arg(assignment)};
    return {name, assignment.mid(equals + 1)};
}

Options parse(const QStringList &arguments, QTextStream &out, bool &helpShown)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Texts::description());
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")}, Texts::helpOption());
    const QCommandLineOption id(QStringLiteral("id"), Texts::idOption(), QStringLiteral("номер"));
    const QCommandLineOption file(QStringLiteral("file"), Texts::fileOption(),
                                  QStringLiteral("шаблон"));
    const QCommandLineOption var(QStringLiteral("var"), Texts::varOption(),
                                 QStringLiteral("имя=выражение"));
    const QCommandLineOption text(QStringLiteral("text"), Texts::textOption(),
                                  QStringLiteral("имя=текст"));
    const QCommandLineOption outFile(QStringLiteral("out"), Texts::outOption(),
                                     QStringLiteral("файл"));
    const QCommandLineOption eval(QStringLiteral("eval"), Texts::evalOption(),
                                  QStringLiteral("выражение"));
    const QCommandLineOption database(QStringLiteral("database"), Texts::databaseOption(),
                                      QStringLiteral("база"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     Texts::timeoutOption().arg(defaultTimeout),
                                     QStringLiteral("секунды"));
    parser.addOptions({help, id, file, var, text, outFile, eval, database, timeout});
    if (!parser.parse(arguments))
        throw Failure{BadArguments, parser.errorText()};
    // Help is answered before any other check, so --help alone succeeds, and helpShown tells run
    // to stop with Done.
    if (parser.isSet(help)) {
        out << parser.helpText();
        helpShown = true;
        return {};
    }
    if (!parser.positionalArguments().isEmpty())
        throw Failure{BadArguments, Texts::nothingToDo()};

    Options options;
    if (parser.isSet(id)) {
        bool ok = false;
        const int value = parser.value(id).toInt(&ok);
        if (!ok)
            throw Failure{BadArguments, Texts::badId().arg(parser.value(id))};
        options.id = value;
    }
    options.templateFile = parser.value(file);
    if (options.id && !options.templateFile.isEmpty())
        throw Failure{BadArguments, Texts::bothSources()};
    options.evaluate = parser.isSet(eval);
    options.expression = parser.value(eval);
    // At least one of --id, --file or --eval must be given; --id and --file exclude each other.
    if (!options.id && options.templateFile.isEmpty() && !options.evaluate)
        throw Failure{BadArguments, Texts::nothingToDo()};
    // expressions first, then texts: a name given both ways takes the text
    for (const QString &assignment : parser.values(var))
        options.variables.append(splitAssignment(assignment));
    // --text values are turned into text expressions by textExpression and added after all --var
    // pairs. setVariable then runs in list order, so the later text wins.
    for (const QString &assignment : parser.values(text)) {
        const auto [name, value] = splitAssignment(assignment);
        options.variables.append({name, Rpt::textExpression(value)});
    }
    options.outFile = parser.value(outFile);
    if (!options.outFile.isEmpty()) {
        // The suffix is compared in lower case: "R.PDF" passes, while "r.doc" or a name with no
        // suffix is refused.
        const QString suffix = QFileInfo(options.outFile).suffix().toLower();
        static const QStringList known = {QStringLiteral("pdf"), QStringLiteral("html"),
                                          QStringLiteral("htm"), QStringLiteral("odt"),
                                          QStringLiteral("txt")};
        if (!known.contains(suffix))
            throw Failure{BadArguments, Texts::badFormat().arg(options.outFile)};
    }
    options.database = parser.value(database);
    if (parser.isSet(timeout)) {
        bool ok = false;
        options.timeout = parser.value(timeout).toInt(&ok);
        // 0 is accepted and means no timeout; negative or non-numeric values are refused.
        if (!ok || options.timeout < 0)
            throw Failure{BadArguments, Texts::badTimeout().arg(parser.value(timeout))};
    }
    return options;
}

// Called only when a database is needed, so a file template without data sets runs with none.
std::unique_ptr<Db::Database> connect(const Options &options)
{
    auto database = App::connectForBatch(options.database);
    Watchdog::installSignalHandlers(); // the client library has put its own in place
    return database;
}

QByteArray storedTemplate(Db::Database &database, int id)
{
    Db::Transaction transaction(database);
    Db::Query query(transaction);
    query.setSql(QStringLiteral("select IBE$REPORT_SOURCE from IBE$REPORTS "
                                "where IBE$REPORT_ID = :ID"));
    query.setParameter(QStringLiteral("ID"), id);
    query.execute();
    // No row for the id exits with ReportMissing.
    if (!query.next())
        throw Failure{ReportMissing, Texts::reportMissing().arg(id)};
    return query.value(0).toByteArray();
}

// The report is prepared straight into the file, page by page, so that its length costs no
// memory. The file appears whole or not at all: the pages go to a file of its own beside it
// that takes the file's name only when the run was neither refused nor interrupted.
void write(Rpt::Report &report, const QString &fileName, Watchdog &watchdog,
           Rpt::Interruption &interruption)
{
    const QFileInfo target(fileName);
    // A pattern such as out/.r.pdf.XXXXXX, whose X's become random characters, gives a hidden name
    // in the target's own directory, so the rename below stays within that directory.
    QTemporaryFile pending(target.dir().filePath(QLatin1Char('.') + target.fileName()
                                                 + QStringLiteral(".XXXXXX")));
    if (!pending.open())
        throw Rpt::ReportError(Texts::notWritten().arg(fileName) + QLatin1Char(' ')
                               + pending.errorString());
    // Closed at once because only its name is used: prepareInto writes the file itself, and
    // auto-removal still deletes it if anything throws before the rename.
    pending.close();
    // The watchdog knows the file's name only while it holds an unfinished report; the name is
    // cleared after the rename.
    watchdog.setPendingFile(pending.fileName());
    // The lower-case suffix is the format name; htm is prepared as html.
    QString format = target.suffix().toLower();
    if (format == QLatin1String("htm"))
        format = QStringLiteral("html");
    report.prepareInto(pending.fileName(), format, Rpt::PrepareControl::interruptible(&interruption));
    // check raises an interruption that came during or after preparation, before the file is put
    // in place.
    interruption.check();
#ifdef Q_OS_UNIX
    // as a file the program created itself: the user's umask, not the private one
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(pending.fileName()).constData(), 0666 & ~mask);
#endif
    // A failed rename leaves the file under its temporary name, and the QTemporaryFile removes it
    // as the ReportError unwinds.
    std::error_code failure;
    std::filesystem::rename(QFile::encodeName(pending.fileName()).toStdString(),
                            QFile::encodeName(fileName).toStdString(), failure);
    if (failure)
        throw Rpt::ReportError(Texts::notWritten().arg(fileName) + QLatin1Char(' ')
                               + QString::fromStdString(failure.message()));
    // The file now lives under the target name, so auto-removal is turned off and the destructor
    // does not try the old one.
    pending.setAutoRemove(false);
    watchdog.setPendingFile(QString());
}

QString interruptedText(Rpt::Interruption::Reason reason, const Options &options)
{
    // For example, a timeout with --timeout 600 gives timedOut filled with 600, followed by
    // notWritten for the --out file when there is one.
    QString text = reason == Rpt::Interruption::Reason::TimedOut
                       ? Texts::timedOut().arg(options.timeout)
                       : Texts::terminated();
    if (!options.outFile.isEmpty())
        text += QLatin1Char(' ') + Texts::notWritten().arg(options.outFile);
    return text;
}

// The template source decides what is loaded, and the command-line variables are set before
// anything is evaluated.
int render(const Options &options, Rpt::Interruption &interruption, Watchdog &watchdog,
           QTextStream &out, QTextStream &err)
{
    // Declared before report, so the report, which is handed a raw pointer to it, is destroyed
    // first.
    std::unique_ptr<Db::Database> database;
    Rpt::Report report;
    if (options.id) {
        database = connect(options);
        report.loadFromBytes(storedTemplate(*database, *options.id));
        report.setTag(*options.id);
    } else if (!options.templateFile.isEmpty()) {
        if (!QFileInfo::exists(options.templateFile))
            throw Failure{ReportMissing, Texts::fileMissing().arg(options.templateFile)};
        report.loadFromFile(options.templateFile);
    }
    // Without --id, a database is opened only when the template has data sets, so --eval alone
    // runs with a null database.
    if (!database && !report.reportTemplate().dataSets.isEmpty())
        database = connect(options);
    report.setDatabase(database.get());
    for (const auto &[name, expression] : options.variables)
        report.setVariable(name, expression);

    // --eval prints the value and returns before anything is prepared, even when a template was
    // loaded.
    if (options.evaluate) {
        report.setVariable(evalVariable, options.expression);
        const QVariant value = report.variableValue(evalVariable, &interruption);
        out << Rpt::ValueText::format(value) << Qt::endl;
        return Done;
    }
    // check runs after the text is built and before it is printed, so an interrupted run prints
    // nothing.
    if (options.outFile.isEmpty()) {
        report.prepare(Rpt::PrepareControl::interruptible(&interruption));
        const QString text = report.toPlainText();
        interruption.check();
        out << text;
        return Done;
    }
    write(report, options.outFile, watchdog, interruption);
    // The confirmation with the page count goes to err, and out stays empty.
    err << Texts::written().arg(options.outFile).arg(report.pageCount()) << Qt::endl;
    return Done;
}

// Runs the report under the watchdog; an interrupted run writes nothing.
int renderWatched(const Options &options, QTextStream &out, QTextStream &err)
{
    Rpt::Interruption interruption;
    Watchdog watchdog(interruption, std::chrono::seconds(options.timeout), ReportFailed,
                      [&options](Rpt::Interruption::Reason reason) {
                          return interruptedText(reason, options);
                      });
    try {
        return render(options, interruption, watchdog, out, err);
    } catch (const Rpt::ReportError &error) {
        // Only interrupted reports are answered here; any other ReportError goes on to run.
        if (!error.isInterrupted())
            throw;
        err << interruptedText(interruption.reason(), options) << Qt::endl;
        return ReportFailed;
    }
}

} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    try {
        bool helpShown = false;
        const Options options = parse(arguments, out, helpShown);
        if (helpShown)
            return Done;
        return renderWatched(options, out, err);
    } catch (const Failure &failure) {
        err << failure.text << Qt::endl;
        return failure.code;
    } catch (const Rpt::ReportError &error) {
        // a silent abort has no text: the function that stopped the report said nothing
        err << (error.isSilent() ? Texts::aborted() : error.userText()) << Qt::endl;
        return ReportFailed;
    } catch (const Db::Error &error) {
        err << error.userText() << Qt::endl;
        return DatabaseFailed;
    }
}

} // namespace ReportCli
