#pragma once

#include "ReportTemplate.h"

#include <QByteArray>

class QXmlStreamWriter;

namespace Rpt {

// Writes a report template as UTF-8 XML. Reading the bytes back gives an equal template,
// and writing that again gives the same bytes. A template read from a file and not changed
// since is written as the file's bytes; a changed one in the writer's layout, with the
// comments, foreign elements and unknown attributes the reader kept.
class TemplateWriter
{
public:
    static QByteArray write(const ReportTemplate &reportTemplate);

private:
    explicit TemplateWriter(QXmlStreamWriter &xml) : m_xml(xml) {}

    static QByteArray writeLayout(const ReportTemplate &reportTemplate);
    void writeKept(const QStringList &kept);
    void writeKeptAttributes(const KeptXml &kept);
    void writePage(const PageSetup &page);
    void writeVariable(const Variable &variable);
    void writeDataSet(const DataSetDefinition &dataSet);
    void writeBand(const Band &band);
    void writeCrossTab(const CrossTabSetup &setup);
    void writeOptional(const QString &attribute, const QString &value);

    QXmlStreamWriter &m_xml;
};

} // namespace Rpt
