#include "TemplateWriter.h"

#include "TemplateTags.h"

#include <QLocale>
#include <QStringList>
#include <QXmlStreamWriter>

namespace Rpt {

using namespace Internal::Tags;

QByteArray TemplateWriter::write(const ReportTemplate &reportTemplate)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(report);
    xml.writeAttribute(version, QStringLiteral("1"));
    TemplateWriter writer(xml);
    writer.writePage(reportTemplate.page);
    for (const Variable &item : reportTemplate.variables)
        writer.writeVariable(item);
    for (const DataSetDefinition &item : reportTemplate.dataSets)
        writer.writeDataSet(item);
    if (!reportTemplate.script.isEmpty()) {
        xml.writeStartElement(script);
        xml.writeCDATA(reportTemplate.script);
        xml.writeEndElement();
    }
    for (const Band &item : reportTemplate.bands)
        writer.writeBand(item);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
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
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    };
    m_xml.writeAttribute(margins, QStringList{number(m.left()), number(m.top()),
                                              number(m.right()), number(m.bottom())}
                                      .join(QLatin1Char(' ')));
    m_xml.writeAttribute(font, setup.fontFamily);
    m_xml.writeAttribute(fontSize, number(setup.fontSize));
}

void TemplateWriter::writeVariable(const Variable &item)
{
    m_xml.writeStartElement(variable);
    m_xml.writeAttribute(name, item.name);
    m_xml.writeCharacters(item.expression);
    m_xml.writeEndElement();
}

void TemplateWriter::writeDataSet(const DataSetDefinition &item)
{
    m_xml.writeStartElement(dataset);
    m_xml.writeAttribute(name, item.name);
    writeOptional(master, item.master);
    m_xml.writeCDATA(item.sql);
    m_xml.writeEndElement();
}

void TemplateWriter::writeBand(const Band &item)
{
    m_xml.writeStartElement(band);
    m_xml.writeAttribute(type, bandTypeName(item.type));
    writeOptional(name, item.name);
    writeOptional(dataset, item.dataSet);
    writeOptional(condition, item.condition);
    writeOptional(group, item.group);
    if (item.startNewPage)
        m_xml.writeAttribute(startNewPage, yes);
    m_xml.writeCDATA(item.text);
    m_xml.writeEndElement();
}

void TemplateWriter::writeOptional(const QString &attribute, const QString &value)
{
    if (!value.isEmpty())
        m_xml.writeAttribute(attribute, value);
}

} // namespace Rpt
