#pragma once

#include "ReportTemplate.h"

#include <QByteArray>

class QXmlStreamReader;

namespace Rpt {

// Reads a report template from its UTF-8 XML bytes. Throws ReportError naming the line of
// the first fault: broken XML, an unknown element or band type, a bad number.
class TemplateReader
{
public:
    static ReportTemplate read(const QByteArray &bytes);

private:
    explicit TemplateReader(QXmlStreamReader &xml) : m_xml(xml) {}

    ReportTemplate readReport();
    void readElement(ReportTemplate &result);
    PageSetup readPage();
    Variable readVariable();
    DataSetDefinition readDataSet();
    Band readBand();
    QString readText(int *line);
    qreal readNumber(const QString &attribute, qreal fallback);
    [[noreturn]] void fail(const QString &message) const;

    QXmlStreamReader &m_xml;
};

} // namespace Rpt
