// The report template reader: any bytes either read as a template or are refused with a
// ReportError; a template read writes out and reads back the same, and one without datasets
// is prepared into pages (its script and expressions stopped when they run away).
#include "FuzzDriver.h"
#include "ScriptWatchdog.h"

#include "platform/report/FunctionRegistry.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/TemplateWriter.h"

#include <QGuiApplication>

namespace {

// Created once in setUp and never deleted, so every input shares the same watchdog and registry;
// prepare resets the watchdog's interruption before each use.
Fuzz::ScriptWatchdog *watchdog = nullptr;
Rpt::FunctionRegistry *registry = nullptr;

// Runs once before any input: the offscreen platform is set before the QGuiApplication is built,
// so the application starts without a display.
void setUp()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because a Qt application keeps referring to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "fuzz_reporttemplate";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    watchdog = new Fuzz::ScriptWatchdog;
    // Left empty: no script functions are registered here, so templates are prepared only with
    // what the report itself offers.
    registry = new Rpt::FunctionRegistry;
}

// Prepares a template that has no datasets into pages. The interruption is reset first because an
// earlier input may have left it interrupted. A ReportError is an accepted outcome, and only a
// runaway page count fails the input.
void prepare(const Rpt::ReportTemplate &reportTemplate)
{
    Rpt::Report report;
    report.setFunctionRegistry(registry);
    report.setReportTemplate(reportTemplate);
    watchdog->interruption.reset();
    Rpt::PrepareControl control;
    control.interruption = &watchdog->interruption;
    // The callback fails the input as soon as the page count it is given goes above 1000.
    control.pageFinished = [](int pages) {
        if (pages > 1000)
            Fuzz::fail("a report without data runs past 1000 pages");
    };
    // begin and end bracket only prepare, where the template's script and expressions run.
    watchdog->begin();
    try {
        report.prepare(control);
    } catch (const Rpt::ReportError &) {
    }
    watchdog->end();
}

// Bytes the reader refuses return false. Any template that is read must survive writing and
// reading back, and must come back equal to the first reading, or the fuzzer fails.
bool run(const QByteArray &input)
{
    Rpt::ReportTemplate first;
    try {
        first = Rpt::TemplateReader::read(input);
    } catch (const Rpt::ReportError &) {
        return false;
    }
    Rpt::ReportTemplate second;
    try {
        // Writing what was read has to give bytes the reader accepts again.
        second = Rpt::TemplateReader::read(Rpt::TemplateWriter::write(first));
    } catch (const Rpt::ReportError &) {
        Fuzz::fail("a template read cannot be read back after writing");
    }
    // The whole template is compared with operator==, so any field that writing drops or changes
    // fails here.
    if (!(second == first))
        Fuzz::fail("a template read reads back otherwise after writing");
    // the datasets need a database
    if (first.dataSets.isEmpty())
        prepare(first);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Fuzz::Target target;
    target.name = QStringLiteral("reporttemplate");
    target.seeds = {QStringLiteral("schema/reports"),
                    QStringLiteral("tests/fuzz/corpus/reporttemplate")};
    target.dictionary = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<report version=\"1\">", "</report>",
        "<page", "/>", "paper=\"", "orientation=\"", "landscape", "portrait", "margins=\"",
        "font=\"", "fontSize=\"", "<variable name=\"", "</variable>", "<dataset name=\"",
        "master=\"", "</dataset>", "<script>", "</script>", "<band type=\"", "</band>",
        "name=\"", "condition=\"", "group=\"", "startNewPage=\"true\"", "<![CDATA[", "]]>",
        "reportTitle", "pageHeader", "masterData", "detailData", "groupHeader", "groupFooter",
        "summary", "pageFooter", "<!DOCTYPE r [<!ENTITY e \"x\">]>", "&e;", "&#10;",
        "[firm.NAME]", "A4", "Letter", "\"", "=\"", "<", "</", ">",
    };
    target.setUp = setUp;
    target.run = run;
    return Fuzz::main(argc, argv, target);
}
