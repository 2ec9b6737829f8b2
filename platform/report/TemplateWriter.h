#pragma once

#include "ReportTemplate.h"

#include <QByteArray>

class QXmlStreamWriter;

namespace Rpt {

// Writes a report template as UTF-8 XML. Reading the bytes back gives an equal template,
// and writing that again gives the same bytes.
class TemplateWriter
{
public:
    static QByteArray write(const ReportTemplate &reportTemplate);

private:
    explicit TemplateWriter(QXmlStreamWriter &xml) : m_xml(xml) {}

    void writePage(const PageSetup &page);
    void writeVariable(const Variable &variable);
    void writeDataSet(const DataSetDefinition &dataSet);
    void writeBand(const Band &band);
    void writeOptional(const QString &attribute, const QString &value);

    QXmlStreamWriter &m_xml;
};

} // namespace Rpt
