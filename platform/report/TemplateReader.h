#pragma once

#include "ReportTemplate.h"

#include <QByteArray>

#include <initializer_list>

class QXmlStreamReader;

namespace Rpt {

// Reads a report template from its UTF-8 XML bytes. Throws ReportError naming the line of
// the first fault: broken XML, an unknown element or band type, a bad number. Comments,
// elements of other namespaces and unknown attributes are kept in the template's KeptXml.
class TemplateReader
{
public:
    static ReportTemplate read(const QByteArray &bytes);

private:
    TemplateReader(QXmlStreamReader &xml, const QByteArray &bytes)
        : m_xml(xml), m_text(QString::fromUtf8(bytes)) {}

    ReportTemplate readReport();
    QStringList readKept();
    void readElement(ReportTemplate &result, const QStringList &before);
    QString readForeignElement();
    KeptXml keptAttributes(const QStringList &before,
                           std::initializer_list<QString> known) const;
    PageSetup readPage();
    Variable readVariable();
    DataSetDefinition readDataSet();
    Band readBand();
    CrossTabSetup readCrossTab();
    QString readText(int *line);
    qreal readNumber(const QString &attribute, qreal fallback);
    [[noreturn]] void fail(const QString &message) const;

    QXmlStreamReader &m_xml;
    const QString m_text; // the bytes as text, where foreign elements are cut from
    QStringList m_pending; // foreign elements and comments waiting for the next element
};

} // namespace Rpt
