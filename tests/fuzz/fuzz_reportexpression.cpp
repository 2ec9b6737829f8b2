// Report expressions: a band's text is split into its [expression:format] placeholders, each
// expression evaluated by the script engine with the program's script functions registered,
// and each value formatted. Any text either shows or is refused with a ReportError; a script
// that never returns is stopped by the report's interruption.
#include "FuzzDriver.h"
#include "ScriptWatchdog.h"

#include "platform/db/Decimal.h"
#include "platform/report/BandText.h"
#include "platform/report/FunctionRegistry.h"
#include "platform/report/Interruption.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ScriptEngine.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/ValueText.h"
#include "reports/PadegLibrary.h"
#include "reports/ReportFunctions.h"
#include "reports/TFunctions.h"

#include <QCoreApplication>
#include <QDate>

#include <memory>

namespace {

// What one child keeps between inputs.
struct Surface
{
    std::unique_ptr<Reports::PadegLibrary> padeg;
    std::unique_ptr<Reports::TFunctions> functions;
    Rpt::FunctionRegistry registry;
    Fuzz::ScriptWatchdog watchdog;
    std::unique_ptr<Rpt::ScriptEngine> engine;
    int evaluations = 0;
};

Surface *surface = nullptr;

// A fresh engine with the globals a report offers: a new one after an interruption (an
// interrupted engine fails everything) and now and then, so that globals set by one input
// do not pile up.
void renewEngine()
{
    surface->engine.reset();
    surface->watchdog.interruption.reset();
    surface->engine = std::make_unique<Rpt::ScriptEngine>(surface->registry,
                                                          &surface->watchdog.interruption);
    Rpt::ScriptEngine &engine = *surface->engine;
    engine.setGlobal(QStringLiteral("Page"), 1);
    engine.setGlobal(QStringLiteral("TotalPages"), 3);
    engine.setGlobal(QStringLiteral("money"), QVariant::fromValue(Db::Decimal(123450, 2)));
    engine.setGlobal(QStringLiteral("when"), QDate(2024, 2, 29));
    engine.setGlobal(QStringLiteral("name"), QStringLiteral("Иванов Иван Иванович"));
    engine.setGlobal(QStringLiteral("nothing"), QVariant());
    surface->evaluations = 0;
}

void setUp()
{
    static int argc = 1;
    static char name[] = "fuzz_reportexpression";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    surface = new Surface;
    surface->padeg = std::make_unique<Reports::PadegLibrary>(
        QStringList{QStringLiteral(VIRDA_PADEG_DIR "/padeg")});
    surface->functions = std::make_unique<Reports::TFunctions>(*surface->padeg,
                                                               [] { return QDate(2024, 6, 1); });
    Reports::registerReportFunctions(surface->registry, *surface->functions);
    renewEngine();
}

// The seeds: every band text, variable and group condition of the demo templates.
QList<QByteArray> expressionsOf(const QByteArray &file)
{
    QList<QByteArray> result;
    try {
        const Rpt::ReportTemplate report = Rpt::TemplateReader::read(file);
        for (const Rpt::Band &band : report.bands) {
            result.append(band.text.toUtf8());
            if (!band.condition.isEmpty())
                result.append("[" + band.condition.toUtf8() + "]");
        }
        for (const Rpt::Variable &variable : report.variables)
            result.append("[" + variable.expression.toUtf8() + "]");
    } catch (const Rpt::ReportError &) {
    }
    return result;
}

bool run(const QByteArray &input)
{
    if (surface->watchdog.interruption.isInterrupted() || ++surface->evaluations > 500)
        renewEngine();
    QList<Rpt::BandText::Segment> segments;
    try {
        segments = Rpt::BandText::parse(QString::fromUtf8(input), QStringLiteral("band"), 1);
    } catch (const Rpt::ReportError &) {
        return false;
    }
    bool accepted = true;
    for (const Rpt::BandText::Segment &segment : std::as_const(segments)) {
        if (!segment.isExpression)
            continue;
        surface->watchdog.begin();
        try {
            const QVariant value = surface->engine->evaluate(segment.text,
                                                             QStringLiteral("%1"), segment.line);
            Rpt::ValueText::format(value, segment.format);
        } catch (const Rpt::ReportError &) {
            accepted = false;
        }
        surface->watchdog.end();
        if (surface->watchdog.interruption.isInterrupted())
            break;
    }
    return accepted;
}

} // namespace

int main(int argc, char **argv)
{
    Fuzz::Target target;
    target.name = QStringLiteral("reportexpression");
    target.seeds = {QStringLiteral("schema/reports/dues-bill.fr3"),
                    QStringLiteral("schema/reports/inspection-notice.fr3"),
                    QStringLiteral("schema/reports/member-register.fr3"),
                    QStringLiteral("schema/reports/membership-certificate.fr3")};
    target.seedsOf = expressionsOf;
    target.dictionary = {
        "[", "]", "[[", ":", "?", "'", "\"", "&lt;", "&gt;", "&amp;", "&quot;", "&#39;",
        "&nbsp;", "SUM(", "COUNT(", "firm.NAME", "pays.COST", "MoneyToStr(", "IntegerInWords(",
        "OddDigits(", "FIOPadeg(", "PostPadeg(", "OfficePadeg(", "Srok(", "money", "when",
        "name", "nothing", "Page", "TotalPages", "new Date(", "#,##0.00", "0.00", "dd.mm.yyyy",
        "d mmmm yyyy", "hh:nn", ", ", "true", "false", "null", "undefined", "1e21", "-0",
        "NaN", "Infinity", "Number.MAX_VALUE", "2147483648", "-2147483649",
        "9007199254740993", "'Иванов Иван Иванович'", "'директор'", "'отдел кадров'",
    };
    target.setUp = setUp;
    target.run = run;
    return Fuzz::main(argc, argv, target);
}
