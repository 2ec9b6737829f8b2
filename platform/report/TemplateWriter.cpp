/*
 * Writes a report template as indented XML through QXmlStreamWriter, walking its parts in a fixed
 * order: report, page, variables, datasets, script, bands. In front of each element it writes the
 * comments and foreign elements the reader kept there, and after the element's known attributes it
 * writes the unknown ones. write lays out the template read back from its source bytes and
 * compares that with the fresh layout; when they match it returns the source, which keeps the
 * file's own formatting.
 */
#include "TemplateWriter.h"

#include "ReportError.h"
#include "TemplateReader.h"
#include "TemplateTags.h"

#include <QLocale>
#include <QStringList>
#include <QXmlStreamWriter>

namespace Rpt {

using namespace Internal::Tags;

QByteArray TemplateWriter::write(const ReportTemplate &reportTemplate)
{
    QByteArray bytes = writeLayout(reportTemplate);
    // With no source there is nothing to keep, and a source equal to the new layout is already the
    // answer.
    if (reportTemplate.source.isEmpty() || reportTemplate.source == bytes)
        return bytes;
    try {
        // Equal layouts mean the template is unchanged since it was read, so the source's exact
        // bytes are returned.
        if (writeLayout(TemplateReader::read(reportTemplate.source)) == bytes)
            return reportTemplate.source;
    } catch (const ReportError &) {
        // bytes that do not read are no template to keep
    }
    return bytes;
}

QByteArray TemplateWriter::writeLayout(const ReportTemplate &reportTemplate)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    TemplateWriter writer(xml);
    writer.writeKept(reportTemplate.reportKept.before);
    xml.writeStartElement(report);
    xml.writeAttribute(version, QStringLiteral("1"));
    // Kept attributes follow the known ones and come before any content, since QXmlStreamWriter
    // only adds attributes to an element that has no content yet.
    writer.writeKeptAttributes(reportTemplate.reportKept);
    writer.writeKept(reportTemplate.pageKept.before);
    writer.writePage(reportTemplate.page);
    // The empty page element is still open for attributes here, so its kept attributes can follow
    // writePage.
    writer.writeKeptAttributes(reportTemplate.pageKept);
    for (const Variable &item : reportTemplate.variables)
        writer.writeVariable(item);
    for (const DataSetDefinition &item : reportTemplate.dataSets)
        writer.writeDataSet(item);
    // A script element that has kept comments or attributes is written even when its script is
    // empty, so they are not lost.
    if (!reportTemplate.script.isEmpty() || !reportTemplate.scriptKept.isEmpty()) {
        writer.writeKept(reportTemplate.scriptKept.before);
        xml.writeStartElement(script);
        writer.writeKeptAttributes(reportTemplate.scriptKept);
        xml.writeCDATA(reportTemplate.script);
        xml.writeEndElement();
    }
    for (const Band &item : reportTemplate.bands)
        writer.writeBand(item);
    writer.writeKept(reportTemplate.keptAtEnd);
    xml.writeEndElement();
    writer.writeKept(reportTemplate.keptAfter);
    xml.writeEndDocument();
    return bytes;
}

// Comments and processing instructions kept by the reader are laid out as the writer lays
// out its own; foreign elements are written as the file had them.
void TemplateWriter::writeKept(const QStringList &kept)
{
    static const QString commentStart = QStringLiteral("<!--");
    static const QString instructionStart = QStringLiteral("<?");
    for (const QString &item : kept) {
        if (item.startsWith(commentStart)) {
            // "<!--" is four characters and "-->" three, so the middle is taken: "<!-- x -->" (10
            // characters) gives mid(4, 3) = " x ".
            m_xml.writeComment(item.mid(commentStart.size(), item.size() - 7));
        } else if (item.startsWith(instructionStart)) {
            // Drops "<?" and "?>"; the text up to the first space is the target and the rest is
            // the data, so "<?a b c?>" gives "a" and "b c".
            const QString inner = item.mid(2, item.size() - 4);
            m_xml.writeProcessingInstruction(inner.section(QLatin1Char(' '), 0, 0),
                                             inner.section(QLatin1Char(' '), 1));
        } else {
            m_xml.writeDTD(item); // the writer's one way to write XML as it is
        }
    }
}

void TemplateWriter::writeKeptAttributes(const KeptXml &kept)
{
    for (const auto &[name, value] : kept.attributes)
        m_xml.writeAttribute(name, value);
}

void TemplateWriter::writePage(const PageSetup &setup)
{
    m_xml.writeEmptyElement(page);
    m_xml.writeAttribute(paper, QPageSize::key(setup.paper));
    m_xml.writeAttribute(orientation,
                         setup.orientation == QPageLayout::Landscape ? landscape : portrait);
    const QMarginsF &m = setup.margins;
    // every digit the reader took, so that the template reads back the same
    const auto number = [](qreal value) {
        // FloatingPointShortest gives the fewest digits that read back as the same double: 12.5 as
        // "12.5", 0.1 as "0.1".
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    };
    // Margins are one attribute of four numbers, in left, top, right, bottom order, separated by
    // spaces.
    m_xml.writeAttribute(margins, QStringList{number(m.left()), number(m.top()),
                                              number(m.right()), number(m.bottom())}
                                      .join(QLatin1Char(' ')));
    m_xml.writeAttribute(font, setup.fontFamily);
    m_xml.writeAttribute(fontSize, number(setup.fontSize));
}

void TemplateWriter::writeVariable(const Variable &item)
{
    writeKept(item.kept.before);
    m_xml.writeStartElement(variable);
    m_xml.writeAttribute(name, item.name);
    writeKeptAttributes(item.kept);
    m_xml.writeCharacters(item.expression);
    m_xml.writeEndElement();
}

void TemplateWriter::writeDataSet(const DataSetDefinition &item)
{
    writeKept(item.kept.before);
    m_xml.writeStartElement(dataset);
    m_xml.writeAttribute(name, item.name);
    writeOptional(master, item.master);
    writeKeptAttributes(item.kept);
    m_xml.writeCDATA(item.sql);
    m_xml.writeEndElement();
}

void TemplateWriter::writeBand(const Band &item)
{
    writeKept(item.kept.before);
    m_xml.writeStartElement(band);
    m_xml.writeAttribute(type, bandTypeName(item.type));
    writeOptional(name, item.name);
    writeOptional(dataset, item.dataSet);
    writeOptional(condition, item.condition);
    writeOptional(group, item.group);
    if (item.startNewPage)
        m_xml.writeAttribute(startNewPage, yes);
    // Cross-tab attributes are written only for a cross-tab band; other band types do not write
    // their crossTab setup.
    if (item.type == BandType::CrossTab)
        writeCrossTab(item.crossTab);
    writeKeptAttributes(item.kept);
    m_xml.writeCDATA(item.text);
    m_xml.writeEndElement();
}

void TemplateWriter::writeCrossTab(const CrossTabSetup &setup)
{
    m_xml.writeAttribute(rowKey, setup.rowKey);
    writeOptional(rowTitle, setup.rowTitle);
    m_xml.writeAttribute(columnKey, setup.columnKey);
    writeOptional(columnTitle, setup.columnTitle);
    writeOptional(cell, setup.cell);
    m_xml.writeAttribute(aggregate, aggregateName(setup.aggregate));
    m_xml.writeAttribute(rowTotals, setup.rowTotals ? yes : no);
    m_xml.writeAttribute(columnTotals, setup.columnTotals ? yes : no);
    m_xml.writeAttribute(grandTotal, setup.grandTotal ? yes : no);
    writeOptional(format, setup.format);
    writeOptional(corner, setup.corner);
}

// An empty value writes no attribute, so an empty field and an absent one are written alike.
void TemplateWriter::writeOptional(const QString &attribute, const QString &value)
{
    if (!value.isEmpty())
        m_xml.writeAttribute(attribute, value);
}

} // namespace Rpt
