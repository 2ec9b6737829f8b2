/*
 * Wraps a report template with loading, saving, variable editing and preparation into pages.
 * prepare() and render() hand the template, database and function registry to a ReportRenderer.
 * prepare() stores the result and emits prepared(); render() leaves the report untouched.
 * prepareInto() streams pages straight into a PDF, text or HTML writer through the pageMade hook
 * and keeps only the page count. Any other format falls back to a full prepare() followed by an
 * ODT export. The exports read whatever pages the last preparation stored.
 */
#include "Report.h"

#include "FunctionRegistry.h"
#include "ReportError.h"
#include "ReportExport.h"
#include "ReportRenderer.h"
#include "ReportTexts.h"
#include "ScriptEngine.h"
#include "TemplateReader.h"
#include "TemplateWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Rpt {

Report::Report(QObject *parent)
    : QObject(parent)
    , m_functions(&FunctionRegistry::global())
{
}

Report::~Report() = default;

void Report::setFunctionRegistry(const FunctionRegistry *functions)
{
    // A null registry falls back to the global one, so m_functions is never null.
    m_functions = functions ? functions : &FunctionRegistry::global();
}

void Report::setModified(bool modified)
{
    // Emits only on a real change.
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void Report::setReportTemplate(const ReportTemplate &reportTemplate)
{
    m_template = reportTemplate;
    // Any replacement marks the report modified, even an identical template.
    setModified(true);
}

void Report::clear()
{
    m_template = ReportTemplate();
    m_prepared = PreparedReport();
}

void Report::loadFromBytes(const QByteArray &bytes)
{
    // The template is read before anything is changed, so a reader that throws leaves the old
    // template and pages in place.
    ReportTemplate read = bytes.isEmpty() ? ReportTemplate() : TemplateReader::read(bytes);
    m_template = std::move(read);
    m_prepared = PreparedReport();
    setModified(false);
    emit loaded();
}

void Report::loadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(Texts::fileReadError().arg(fileName, file.errorString()));
    loadFromBytes(file.readAll());
    // The file name changes only after a successful load.
    m_fileName = fileName;
}

QByteArray Report::saveToBytes() const
{
    return TemplateWriter::write(m_template);
}

void Report::saveToFile(const QString &fileName) const
{
    QSaveFile file(fileName);
    const QByteArray bytes = saveToBytes();
    // QSaveFile writes to a temporary file and replaces the target only on commit(). A short write
    // or a failed commit therefore leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ReportError(Texts::fileWriteError().arg(fileName, file.errorString()));
}

QStringList Report::variableNames() const
{
    QStringList names;
    for (const Variable &variable : m_template.variables)
        names.append(variable.name);
    return names;
}

QString Report::variable(const QString &name) const
{
    const Variable *variable = m_template.findVariable(name);
    // An unknown name gives an empty expression, not an error.
    return variable ? variable->expression : QString();
}

void Report::setVariable(const QString &name, const QString &expression)
{
    // Replaces the expression of an existing variable, or else appends a new variable at the end
    // of the list.
    if (Variable *variable = m_template.findVariable(name))
        variable->expression = expression;
    else
        m_template.variables.append({name, expression});
}

QVariant Report::variableValue(const QString &name, Interruption *interruption) const
{
    // A fresh engine each call: the script runs again and the variables are defined in template
    // order, so each variable is evaluated after the ones listed before it.
    ScriptEngine engine(*m_functions, interruption);
    engine.runScript(m_template.script, m_template.scriptLine);
    for (const Variable &variable : m_template.variables) {
        const QVariant value = engine.defineVariable(variable.name, variable.expression);
        // Matched without regard to case; the loop stops at the first match, so the variables
        // after it are never evaluated.
        if (variable.name.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    throw ReportError(Texts::unknownVariable().arg(name));
}

void Report::prepare(const PrepareControl &control)
{
    // Cleared first, so a render that throws leaves no pages rather than the old ones.
    m_prepared = PreparedReport();
    setPreparedReport(render(control));
}

PreparedReport Report::render(const PrepareControl &control) const
{
    ReportRenderer renderer(m_template, m_database, *m_functions, control);
    return renderer.render();
}

void Report::prepareInto(const QString &fileName, const QString &format,
                         const PrepareControl &control)
{
    m_prepared = PreparedReport();
    std::unique_ptr<ReportExport::PageWriter> writer;
    if (format == QLatin1String("pdf"))
        writer = ReportExport::pdfWriter(m_template.page, fileName, title());
    else if (format == QLatin1String("txt"))
        writer = ReportExport::textWriter(fileName);
    else if (format == QLatin1String("html"))
        writer = ReportExport::htmlWriter(m_template.page, fileName, title());
    // Any format string other than pdf, txt or html, odt included, takes this path: the pages are
    // prepared and kept, then written as an OpenDocument.
    if (!writer) {
        prepare(control);
        exportToOdt(fileName);
        return;
    }
    PrepareControl streaming = control;
    // The lambda captures writer by reference; it is called only inside render() below, while
    // writer is alive.
    streaming.pageMade = [&writer](const PreparedReport &report, int page) {
        writer->addPage(report, page);
    };
    // Each page is emptied once written. m_prepared ends up holding empty pages, whose number
    // pageCount() reports, and prepared() is not emitted on this path.
    streaming.keepPages = false;
    PreparedReport counted = render(streaming);
    writer->finish();
    m_prepared = std::move(counted);
}

void Report::setPreparedReport(PreparedReport pages)
{
    m_prepared = std::move(pages);
    emit prepared();
}

QString Report::title() const
{
    // The file name without its directory or last suffix: "/r/sales.q1.rpt" gives "sales.q1".
    return QFileInfo(m_fileName).completeBaseName();
}

void Report::exportToPdf(const QString &fileName) const
{
    ReportExport::toPdf(m_prepared, fileName, title());
}

void Report::exportToHtml(const QString &fileName) const
{
    ReportExport::toHtml(m_prepared, fileName, title());
}

void Report::exportToOdt(const QString &fileName) const
{
    ReportExport::toOdt(m_prepared, fileName);
}

void Report::exportToText(const QString &fileName) const
{
    ReportExport::toText(m_prepared, fileName);
}

QString Report::toPlainText() const
{
    return ReportExport::plainText(m_prepared);
}

QString textExpression(const QString &text)
{
    QString result;
    // Two extra characters for the quotes; escapes may grow the string further.
    result.reserve(text.size() + 2);
    result.append(QLatin1Char('\''));
    for (const QChar c : text) {
        // Each character is escaped on its own, so "O'Brien" becomes 'O\'Brien'. U+2028 and U+2029
        // are escaped because they end a line in JavaScript source.
        switch (c.unicode()) {
        case '\\': result.append(QLatin1String("\\\\")); break;
        case '\'': result.append(QLatin1String("\\'")); break;
        case '\n': result.append(QLatin1String("\\n")); break;
        case '\r': result.append(QLatin1String("\\r")); break;
        case 0x2028: result.append(QLatin1String("\\u2028")); break;
        case 0x2029: result.append(QLatin1String("\\u2029")); break;
        default: result.append(c);
        }
    }
    result.append(QLatin1Char('\''));
    return result;
}

} // namespace Rpt
