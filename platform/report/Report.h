#pragma once

#include "PrepareControl.h"
#include "PreparedReport.h"
#include "ReportTemplate.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

namespace Db {
class Database;
}

namespace Rpt {

class FunctionRegistry;
class Interruption;

// A report: its template with the identity it was loaded under (tag, file name), copy count,
// modified mark and variables, and the pages of its last prepare().
//
// Loading and preparing throw ReportError with a message for the user; a failed load leaves
// the report as it was. The database and the function registry are not owned and must
// outlive the report. Lives on the user-interface thread.
class Report : public QObject
{
    Q_OBJECT

public:
    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // The connection the datasets run on.
    void setDatabase(Db::Database *database) { m_database = database; }
    Db::Database *database() const { return m_database; }
    // FunctionRegistry::global() unless set.
    void setFunctionRegistry(const FunctionRegistry *functions);
    const FunctionRegistry &functionRegistry() const { return *m_functions; }

    // The id of the database row the template came from, 0 for none.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The report's name, or the file it was loaded from.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    int copies() const { return m_copies; }
    void setCopies(int copies) { m_copies = copies; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified);

    const ReportTemplate &reportTemplate() const { return m_template; }
    // Replaces the template (the designer's edit); marks the report modified.
    void setReportTemplate(const ReportTemplate &reportTemplate);
    // An empty report with the default page; keeps tag and file name.
    void clear();

    // Empty bytes load an empty report.
    void loadFromBytes(const QByteArray &bytes);
    void loadFromFile(const QString &fileName);
    QByteArray saveToBytes() const;
    void saveToFile(const QString &fileName) const;

    // Variables hold script expressions: "'ООО Ромашка'" is a text, "12" a number. Setting
    // one the template lacks adds it.
    QStringList variableNames() const;
    QString variable(const QString &name) const;
    void setVariable(const QString &name, const QString &expression);
    // Runs the script and the variables up to `name` and gives its value. Throws ReportError
    // for a bad expression or an unknown name, ReportError::interrupted() when `interruption`
    // (not owned, may be null) stops it.
    QVariant variableValue(const QString &name, Interruption *interruption = nullptr) const;

    // Runs the datasets and lays out the pages afresh, discarding the pages prepared before.
    // On failure or interruption no pages remain.
    void prepare(const PrepareControl &control = {});
    // The pages prepare() would make, leaving the report's pages alone. May run on another
    // thread while nothing changes the report (see PrepareControl::databaseCall).
    PreparedReport render(const PrepareControl &control) const;
    // Takes pages that render() made as the report's prepared pages.
    void setPreparedReport(PreparedReport pages);
    void clearPreparedReport() { m_prepared = PreparedReport(); }
    const PreparedReport &preparedReport() const { return m_prepared; }
    int pageCount() const { return int(m_prepared.pages.size()); }

    // Prepares the report straight into a file, each page written as soon as it is made and
    // not kept: the memory a report takes does not grow with its length. `format` is "pdf",
    // "html", "txt" or "odt" (an OpenDocument is put together whole, then written). Afterwards
    // pageCount() tells the pages written; there are no pages to show or export. Throws
    // ReportError; a failed or interrupted run may leave part of the file behind.
    void prepareInto(const QString &fileName, const QString &format,
                     const PrepareControl &control = {});

    // Exports of the prepared pages (prepare() first). Throw ReportError.
    void exportToPdf(const QString &fileName) const;
    void exportToHtml(const QString &fileName) const;
    void exportToOdt(const QString &fileName) const;
    void exportToText(const QString &fileName) const;
    QString toPlainText() const;

signals:
    void modifiedChanged(bool modified);
    void loaded();
    void prepared();

private:
    QString title() const;

    Db::Database *m_database = nullptr;      // not owned
    const FunctionRegistry *m_functions;     // not owned
    ReportTemplate m_template;
    PreparedReport m_prepared;
    QString m_fileName;
    int m_tag = 0;
    int m_copies = 1;
    bool m_modified = false;
};

// A text as a report variable's expression: the text between single quotes, with quotes,
// backslashes and line breaks escaped so that the value can never change the expression
// ("O'Brien" stays one text).
QString textExpression(const QString &text);

} // namespace Rpt
