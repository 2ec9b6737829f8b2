#pragma once

#include "ReportError.h"
#include "ReportTexts.h"

#include <QSaveFile>

namespace Rpt::ReportExport {

// The file a page writer fills: it takes its name only when finished, and every failure to
// open, write or finish it is the export's error.
class ExportFile
{
public:
    explicit ExportFile(const QString &fileName)
        : m_file(fileName)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            throw ReportError(Texts::exportError().arg(fileName));
    }

    void write(const QByteArray &bytes)
    {
        if (m_file.write(bytes) != bytes.size())
            throw ReportError(Texts::exportError().arg(m_file.fileName()));
    }

    void commit()
    {
        if (!m_file.commit())
            throw ReportError(Texts::exportError().arg(m_file.fileName()));
    }

private:
    QSaveFile m_file;
};

} // namespace Rpt::ReportExport
