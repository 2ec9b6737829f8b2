// virda-demodb: a register database filled with demo data, made from the empty template.

#include "DemoDataGenerator.h"

#include "platform/db/Error.h"
#include "platform/ui/ProgramFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

// Settings taken from the command line; force allows replacing an existing file at path.
struct Arguments
{
    DemoData::DemoOptions options;
    QString templatePath;
    QString path;
    bool force = false;
};

// Function-local statics create each stream on first use and keep it for the whole run.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Reads an option as a whole number and rejects text that does not parse or lies below low,
// printing why to stderr; callers stop on nullopt.
std::optional<qint64> number(const QCommandLineParser &parser, const QString &name, qint64 low)
{
    bool ok = false;
    const qint64 value = parser.value(name).toLongLong(&ok);
    if (!ok || value < low) {
        err() << QStringLiteral("virda-demodb: --%1 takes a whole number of at least %2\n")
                     .arg(name)
                     .arg(low);
        return std::nullopt;
    }
    return value;
}

// The template the build made, or the one installed with the tool.
QString defaultTemplate()
{
    // VIRDA_TEMPLATE_DB is set at build time; when that file is absent, template.fdb in the
    // installed data folder is used.
    const QString built = QStringLiteral(VIRDA_TEMPLATE_DB);
    if (QFileInfo::exists(built))
        return built;
    return QDir(Ui::installedFolder(Ui::ShippedPlace::Data))
        .filePath(QStringLiteral("template.fdb"));
}

// The last day of the data: --date, else 31 December of --year, else today, so that a
// database made without either holds nothing dated after the day it was made.
std::optional<QDate> dataEnd(const QCommandLineParser &parser)
{
    // --date takes precedence over --year when both are given.
    if (parser.isSet(QStringLiteral("date"))) {
        const QDate day = QDate::fromString(parser.value(QStringLiteral("date")), Qt::ISODate);
        if (!day.isValid() || day.year() < 2010) {
            err() << QStringLiteral("virda-demodb: --date takes a day from 2010-01-01 on, as "
                                    "YYYY-MM-DD\n");
            return std::nullopt;
        }
        return day;
    }
    if (parser.isSet(QStringLiteral("year"))) {
        const auto year = number(parser, QStringLiteral("year"), 2010);
        // A year above 9999 is rejected here as well, though only years below 2010 get a message
        // from number().
        if (!year || *year > 9999)
            return std::nullopt;
        return QDate(int(*year), 12, 31);
    }
    return QDate::currentDate();
}

std::optional<Arguments> parseArguments(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates a register database filled with demo data."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("firms"), QStringLiteral("Number of firms (200)."), QStringLiteral("N"),
         QStringLiteral("200")},
        {QStringLiteral("payments"), QStringLiteral("Number of PAY rows, bills and payments "
                                                    "(10000)."),
         QStringLiteral("N"), QStringLiteral("10000")},
        {QStringLiteral("seed"), QStringLiteral("Seed: the same seed and sizes give the same "
                                                "data (1)."),
         QStringLiteral("S"), QStringLiteral("1")},
        {QStringLiteral("year"), QStringLiteral("The data ends on 31 December of this year "
                                                "(default: it ends today)."),
         QStringLiteral("Y")},
        {QStringLiteral("date"), QStringLiteral("The data ends on this day, YYYY-MM-DD "
                                                "(default: today)."),
         QStringLiteral("DATE")},
        {QStringLiteral("template"),
         QStringLiteral("The empty template database (%1).").arg(defaultTemplate()),
         QStringLiteral("PATH"), defaultTemplate()},
        {QStringLiteral("force"), QStringLiteral("Replace an existing file at PATH.")},
    });
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("The database to make."));
    parser.process(app);
    // Exactly one PATH is required; otherwise the help text goes to stderr and parsing fails.
    if (parser.positionalArguments().size() != 1) {
        err() << parser.helpText();
        return std::nullopt;
    }
    const auto firms = number(parser, QStringLiteral("firms"), 0);
    const auto payments = number(parser, QStringLiteral("payments"), 0);
    const auto seed = number(parser, QStringLiteral("seed"), 0);
    // All three numbers must parse and be at least 0, and firms is capped at 1000000 before the
    // cast to int.
    if (!firms || !payments || !seed || *firms > 1000000)
        return std::nullopt;
    const std::optional<QDate> lastDay = dataEnd(parser);
    if (!lastDay)
        return std::nullopt;
    Arguments arguments;
    arguments.options.firms = int(*firms);
    arguments.options.payments = *payments;
    arguments.options.seed = quint64(*seed);
    arguments.options.lastDay = *lastDay;
    // The template option always has a value, because its default is defaultTemplate().
    arguments.templatePath = parser.value(QStringLiteral("template"));
    arguments.path = parser.positionalArguments().constFirst();
    arguments.force = parser.isSet(QStringLiteral("force"));
    return arguments;
}

void print(const DemoData::DemoSummary &summary, qint64 milliseconds)
{
    // Time is shown in seconds with one decimal, so 12345 ms prints as 12.3 s.
    out() << QStringLiteral("Database %1 made in %2 s\n")
                 .arg(summary.path)
                 .arg(double(milliseconds) / 1000.0, 0, 'f', 1)
          << QStringLiteral("  firms %1 (members %2 active, %3 departed)\n")
                 .arg(summary.firms)
                 .arg(summary.activeMembers)
                 .arg(summary.departedMembers)
          << QStringLiteral("  protocols %1, decisions %2\n")
                 .arg(summary.protocols)
                 .arg(summary.decisions)
          << QStringLiteral("  bills and payments %1\n").arg(summary.payments)
          << QStringLiteral("  persons %1, telephones %2\n")
                 .arg(summary.persons)
                 .arg(summary.phones)
          << QStringLiteral("  orders %1, inspections %2, findings %3\n")
                 .arg(summary.orders)
                 .arg(summary.checks)
                 .arg(summary.findings);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("virda-demodb"));
    const std::optional<Arguments> arguments = parseArguments(app);
    // Exit codes: 2 for bad arguments, 1 when creation throws, 0 on success.
    if (!arguments)
        return 2;
    DemoData::DemoDataGenerator generator(arguments->options);
    QElapsedTimer timer;
    timer.start();
    // Progress lines go to stderr with whole elapsed seconds from integer division, flushed so
    // each line appears at once.
    generator.setProgress([&timer](const QString &stage) {
        err() << QStringLiteral("%1 s: %2\n").arg(timer.elapsed() / 1000).arg(stage);
        err().flush();
    });
    try {
        const DemoData::DemoSummary summary =
            generator.create(arguments->templatePath, arguments->path, arguments->force);
        // The time printed covers the whole create call, because the timer started before the
        // progress callback was set.
        print(summary, timer.elapsed());
        out().flush();
    } catch (const Db::Error &error) {
        err() << QStringLiteral("virda-demodb: %1\n%2\n")
                     .arg(error.userText(), error.serverMessage());
        return 1;
    } catch (const std::exception &error) {
        err() << QStringLiteral("virda-demodb: %1\n").arg(QString::fromUtf8(error.what()));
        return 1;
    }
    return 0;
}
