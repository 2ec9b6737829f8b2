/*
 * Parses a template's XML in one pass with a QXmlStreamReader. readReport checks the root element
 * and hands each child to readElement, which dispatches by name to the page, variable, dataset,
 * script and band readers. Comments, processing instructions, unknown attributes and elements of
 * other namespaces are collected as text into KeptXml and attached to the next element of the
 * template's own, or to the end. Every failure goes through fail, which throws ReportError
 * carrying the reader's current line.
 */
#include "TemplateReader.h"

#include "ReportError.h"
#include "ReportTexts.h"
#include "TemplateTags.h"

#include <QRectF>
#include <QXmlStreamReader>

#include <algorithm>

namespace Rpt {

using namespace Internal::Tags;

namespace {

// What a page and its text can sensibly hold; "nan" and "inf" read as numbers and fail these.
constexpr qreal largestMargin = 1000;   // millimetres
// Limits for the page's font size in points; readPage tests them in a negated form so that NaN
// fails too.
constexpr qreal smallestFontSize = 1;   // points
constexpr qreal largestFontSize = 1000;

} // namespace

ReportTemplate TemplateReader::read(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    TemplateReader reader(xml, bytes);
    ReportTemplate result = reader.readReport();
    // The raw bytes are stored with the parsed template.
    result.source = bytes;
    return result;
}

ReportTemplate TemplateReader::readReport()
{
    const QStringList head = readKept();
    // No start element means an XML error or an empty document; the second fail covers the empty
    // document with an empty root name.
    if (!m_xml.isStartElement()) {
        if (m_xml.hasError())
            fail(m_xml.errorString());
        fail(Texts::notTemplate().arg(QString()));
    }
    if (m_xml.name() != report)
        fail(Texts::notTemplate().arg(m_xml.name()));
    ReportTemplate result;
    // version is listed as known, so it is not kept among the report's extra attributes.
    result.reportKept = keptAttributes(head, {version});
    // readKept stops at each child's start tag or at the root's end tag; readElement consumes a
    // child whole, so the next readKept continues after it.
    for (;;) {
        const QStringList before = readKept();
        if (!m_xml.isStartElement()) {
            // Foreign elements still pending, with no element of the template's own after them, go
            // to keptAtEnd together with the trailing comments.
            result.keptAtEnd = m_pending + before;
            break;
        }
        readElement(result, before);
    }
    if (m_xml.hasError())
        fail(m_xml.errorString());
    // Comments and instructions after the root element are kept separately.
    result.keptAfter = readKept();
    if (m_xml.hasError())
        fail(m_xml.errorString());
    return result;
}

// Reads on to the next start or end element (or the end of the document) and returns the
// comments and processing instructions passed on the way, as XML.
QStringList TemplateReader::readKept()
{
    QStringList kept;
    while (!m_xml.atEnd()) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
            return kept;
        case QXmlStreamReader::Comment:
            kept.append(QStringLiteral("<!--") + m_xml.text().toString() + QStringLiteral("-->"));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            // A processing instruction is rebuilt with one space between its target and data.
            kept.append(QStringLiteral("<?") + m_xml.processingInstructionTarget().toString()
                        + QLatin1Char(' ') + m_xml.processingInstructionData().toString()
                        + QStringLiteral("?>"));
            break;
        default:
            break;
        }
    }
    return kept;
}

// An element of another namespace is somebody else's and kept as it is; an unknown element
// of the template's own is a fault.
void TemplateReader::readElement(ReportTemplate &result, const QStringList &before)
{
    const QStringView name = m_xml.name();
    // Any namespace URI marks the element as foreign; the template's own elements have none.
    if (!m_xml.namespaceUri().isEmpty()) {
        // kept with the element that comes next, as comments are
        m_pending += before;
        m_pending.append(readForeignElement());
        return;
    }
    // Pending foreign elements and comments are attached in front of this element's own comments.
    const QStringList kept = m_pending + before;
    m_pending.clear();
    if (name == page) {
        result.pageKept = keptAttributes(kept, {paper, orientation, margins, font, fontSize});
        result.page = readPage();
    } else if (name == variable) {
        const KeptXml attributes = keptAttributes(kept, {Internal::Tags::name});
        result.variables.append(readVariable());
        result.variables.last().kept = attributes;
    } else if (name == dataset) {
        const KeptXml attributes = keptAttributes(kept, {Internal::Tags::name, master});
        result.dataSets.append(readDataSet());
        result.dataSets.last().kept = attributes;
    } else if (name == script) {
        result.scriptKept = keptAttributes(kept, {});
        result.script = readText(&result.scriptLine);
    } else if (name == band) {
        // Only cross-tab bands list the cross-tab attributes as known; on any other band these
        // attributes are kept as unknown ones.
        const KeptXml attributes
            = m_xml.attributes().value(type) == bandTypeName(BandType::CrossTab)
                  ? keptAttributes(kept, {type, Internal::Tags::name, dataset, condition, group,
                                          startNewPage, rowKey, rowTitle, columnKey,
                                          columnTitle, cell, aggregate, rowTotals, columnTotals,
                                          grandTotal, format, corner})
                  : keptAttributes(kept, {type, Internal::Tags::name, dataset, condition, group,
                                          startNewPage});
        result.bands.append(readBand());
        result.bands.last().kept = attributes;
    } else {
        fail(Texts::unknownElement().arg(name));
    }
}

// The element under the reader, whole, as the file has it; the reader ends on its end tag.
QString TemplateReader::readForeignElement()
{
    // a start tag holds no "<" but its first: attribute values escape it
    const qsizetype start = m_text.lastIndexOf(QLatin1Char('<'), m_xml.characterOffset() - 1);
    // Skipping consumes through the matching end tag, so the offset then lies just past it and
    // mid() takes the element whole.
    m_xml.skipCurrentElement();
    if (m_xml.hasError())
        fail(m_xml.errorString());
    return m_text.mid(start, m_xml.characterOffset() - start);
}

KeptXml TemplateReader::keptAttributes(const QStringList &before,
                                       std::initializer_list<QString> known) const
{
    KeptXml kept;
    kept.before = before;
    // Namespace declarations are kept first, as xmlns or xmlns:prefix attributes.
    for (const QXmlStreamNamespaceDeclaration &declaration : m_xml.namespaceDeclarations()) {
        const QString prefix = declaration.prefix().toString();
        kept.attributes.append({prefix.isEmpty() ? QStringLiteral("xmlns")
                                                 : QStringLiteral("xmlns:") + prefix,
                                declaration.namespaceUri().toString()});
    }
    for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
        const QString name = attribute.qualifiedName().toString();
        // Attributes are matched by qualified name, so a prefixed attribute such as x:name is kept
        // even though name is known.
        if (std::find(known.begin(), known.end(), name) == known.end())
            kept.attributes.append({name, attribute.value().toString()});
    }
    return kept;
}

PageSetup TemplateReader::readPage()
{
    PageSetup setup;
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QString paperName = attributes.value(paper).toString();
    // An empty or missing paper name keeps the default paper.
    if (!paperName.isEmpty() && !paperFromKey(paperName, &setup.paper))
        fail(Texts::unknownPaper().arg(paperName));
    if (attributes.value(orientation) == landscape)
        setup.orientation = QPageLayout::Landscape;
    if (attributes.hasAttribute(margins)) {
        // Four space-separated numbers in millimetres, in QMarginsF order: "20 10 15 10" gives
        // left 20, top 10, right 15, bottom 10. Each must lie from 0 to 1000, and NaN fails the
        // comparisons.
        const QStringList parts = attributes.value(margins).toString().split(
            QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = parts.size() == 4;
        qreal values[4] = {};
        for (int i = 0; ok && i < 4; ++i) {
            values[i] = parts.at(i).toDouble(&ok);
            ok = ok && values[i] >= 0 && values[i] <= largestMargin;
        }
        if (!ok)
            fail(Texts::badNumber().arg(attributes.value(margins), margins));
        setup.margins = QMarginsF(values[0], values[1], values[2], values[3]);
        // the page must keep room for the bands; the layout would clip such margins silently
        const QSizeF paperSize = setup.pageLayout().fullRect(QPageLayout::Millimeter).size();
        if (values[0] + values[2] >= paperSize.width()
            || values[1] + values[3] >= paperSize.height())
            fail(Texts::marginsTooWide().arg(attributes.value(margins)));
    }
    if (attributes.hasAttribute(font))
        setup.fontFamily = attributes.value(font).toString();
    // A missing or empty fontSize keeps the default, which still has to pass the range check.
    setup.fontSize = readNumber(fontSize, setup.fontSize);
    // Written as a negation so NaN, which fails every comparison, is rejected.
    if (!(setup.fontSize >= smallestFontSize && setup.fontSize <= largestFontSize))
        fail(Texts::badNumber().arg(attributes.value(fontSize), fontSize));
    // Anything inside the page element is skipped.
    m_xml.skipCurrentElement();
    return setup;
}

Variable TemplateReader::readVariable()
{
    Variable result;
    result.name = m_xml.attributes().value(name).toString();
    // The variable's line is read but not stored.
    int line = 0;
    result.expression = readText(&line);
    return result;
}

DataSetDefinition TemplateReader::readDataSet()
{
    DataSetDefinition result;
    result.name = m_xml.attributes().value(name).toString();
    result.master = m_xml.attributes().value(master).toString();
    result.sql = readText(&result.line);
    return result;
}

Band TemplateReader::readBand()
{
    Band result;
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QString typeName = attributes.value(type).toString();
    if (!bandTypeFromName(typeName, &result.type))
        fail(Texts::unknownBandType().arg(typeName));
    result.name = attributes.value(name).toString();
    result.dataSet = attributes.value(dataset).toString();
    result.condition = attributes.value(condition).toString();
    result.group = attributes.value(group).toString();
    result.startNewPage = attributes.value(startNewPage) == yes;
    // Cross-tab attributes must be read before readText, which moves past the start tag and leaves
    // attributes() no longer this element's.
    if (result.type == BandType::CrossTab)
        result.crossTab = readCrossTab();
    result.text = readText(&result.line);
    return result;
}

CrossTabSetup TemplateReader::readCrossTab()
{
    CrossTabSetup setup;
    const QXmlStreamAttributes attributes = m_xml.attributes();
    setup.rowKey = attributes.value(rowKey).toString();
    setup.rowTitle = attributes.value(rowTitle).toString();
    setup.columnKey = attributes.value(columnKey).toString();
    setup.columnTitle = attributes.value(columnTitle).toString();
    setup.cell = attributes.value(cell).toString();
    const QString aggregateText = attributes.value(aggregate).toString();
    if (!aggregateText.isEmpty() && !aggregateFromName(aggregateText, &setup.aggregate))
        fail(Texts::unknownAggregate().arg(aggregateText));
    // Each total is on unless its attribute equals the no value; a missing attribute turns it on.
    setup.rowTotals = attributes.value(rowTotals) != no;
    setup.columnTotals = attributes.value(columnTotals) != no;
    setup.grandTotal = attributes.value(grandTotal) != no;
    setup.format = attributes.value(format).toString();
    setup.corner = attributes.value(corner).toString();
    return setup;
}

// The line is where the text starts: the end of the start tag.
QString TemplateReader::readText(int *line)
{
    *line = int(m_xml.lineNumber());
    // A child element inside the text is an XML error and ends in fail.
    const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (m_xml.hasError())
        fail(m_xml.errorString());
    return text;
}

qreal TemplateReader::readNumber(const QString &attribute, qreal fallback)
{
    const QStringView value = m_xml.attributes().value(attribute);
    // A missing attribute and an empty one both give the fallback.
    if (value.isEmpty())
        return fallback;
    bool ok = false;
    const qreal result = value.toDouble(&ok);
    if (!ok)
        fail(Texts::badNumber().arg(value, attribute));
    return result;
}

void TemplateReader::fail(const QString &message) const
{
    const int line = int(m_xml.lineNumber());
    // The line goes into the message and into the ReportError itself.
    throw ReportError(Texts::xmlError().arg(line).arg(message), line);
}

} // namespace Rpt
