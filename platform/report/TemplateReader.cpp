#include "TemplateReader.h"

#include "ReportError.h"
#include "ReportTexts.h"
#include "TemplateTags.h"

#include <QRectF>
#include <QXmlStreamReader>

namespace Rpt {

using namespace Internal::Tags;

namespace {

// What a page and its text can sensibly hold; "nan" and "inf" read as numbers and fail these.
constexpr qreal largestMargin = 1000;   // millimetres
constexpr qreal smallestFontSize = 1;   // points
constexpr qreal largestFontSize = 1000;

} // namespace

ReportTemplate TemplateReader::read(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    TemplateReader reader(xml);
    return reader.readReport();
}

ReportTemplate TemplateReader::readReport()
{
    if (!m_xml.readNextStartElement()) {
        if (m_xml.hasError())
            fail(m_xml.errorString());
        fail(Texts::notTemplate().arg(QString()));
    }
    if (m_xml.name() != report)
        fail(Texts::notTemplate().arg(m_xml.name()));
    ReportTemplate result;
    while (m_xml.readNextStartElement())
        readElement(result);
    if (m_xml.hasError())
        fail(m_xml.errorString());
    while (!m_xml.atEnd())
        m_xml.readNext();
    if (m_xml.hasError())
        fail(m_xml.errorString());
    return result;
}

void TemplateReader::readElement(ReportTemplate &result)
{
    const QStringView name = m_xml.name();
    if (name == page) {
        result.page = readPage();
    } else if (name == variable) {
        result.variables.append(readVariable());
    } else if (name == dataset) {
        result.dataSets.append(readDataSet());
    } else if (name == script) {
        result.script = readText(&result.scriptLine);
    } else if (name == band) {
        result.bands.append(readBand());
    } else {
        fail(Texts::unknownElement().arg(name));
    }
}

PageSetup TemplateReader::readPage()
{
    PageSetup setup;
    const QXmlStreamAttributes attributes = m_xml.attributes();
    const QString paperName = attributes.value(paper).toString();
    if (!paperName.isEmpty() && !paperFromKey(paperName, &setup.paper))
        fail(Texts::unknownPaper().arg(paperName));
    if (attributes.value(orientation) == landscape)
        setup.orientation = QPageLayout::Landscape;
    if (attributes.hasAttribute(margins)) {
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
    setup.fontSize = readNumber(fontSize, setup.fontSize);
    if (!(setup.fontSize >= smallestFontSize && setup.fontSize <= largestFontSize))
        fail(Texts::badNumber().arg(attributes.value(fontSize), fontSize));
    m_xml.skipCurrentElement();
    return setup;
}

Variable TemplateReader::readVariable()
{
    Variable result;
    result.name = m_xml.attributes().value(name).toString();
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
    result.text = readText(&result.line);
    return result;
}

// The line is where the text starts: the end of the start tag.
QString TemplateReader::readText(int *line)
{
    *line = int(m_xml.lineNumber());
    const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (m_xml.hasError())
        fail(m_xml.errorString());
    return text;
}

qreal TemplateReader::readNumber(const QString &attribute, qreal fallback)
{
    const QStringView value = m_xml.attributes().value(attribute);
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
    throw ReportError(Texts::xmlError().arg(line).arg(message), line);
}

} // namespace Rpt
