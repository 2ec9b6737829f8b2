#pragma once

#include "DataSetFields.h"

#include "platform/report/ReportTemplate.h"

#include <QHash>
#include <QTreeWidget>

namespace Rpt {

class Report;

// What a template can use, for the designer: "Наборы данных" with their fields, "Переменные"
// and "Функции" by category. A field's names come from preparing its dataset's statement on
// the report's connection; a dataset whose statement does not prepare stands alone with the
// server's message as its tooltip. Double-clicking an entry asks to insert its text.
class TemplateTree : public QTreeWidget
{
    Q_OBJECT

public:
    // The report (not owned) gives the connection and the function registry.
    explicit TemplateTree(const Report &report, QWidget *parent = nullptr);

    // Shows the datasets and variables of a template. Each statement is prepared once.
    void showTemplate(const ReportTemplate &reportTemplate);
    QTreeWidgetItem *dataSetsNode() const { return topLevelItem(0); }
    QTreeWidgetItem *variablesNode() const { return topLevelItem(1); }
    QTreeWidgetItem *functionsNode() const { return topLevelItem(2); }
    // What double-clicking the item inserts: "[dataset.FIELD]", "[name]", "Name()"; empty for
    // the nodes that only group others.
    static QString insertText(const QTreeWidgetItem *item);
    // What it inserts into a band on the page: the placeholder, "[Name(args)]" for a function.
    static QString pageInsertText(const QTreeWidgetItem *item);

signals:
    // `pageText` is what goes into a band on the page.
    void insertRequested(const QString &text, const QString &pageText);
    // The description of the current entry, for the label under the tree.
    void descriptionChanged(const QString &text);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;

private:
    void fillFunctions();
    void fillDataSets(const QList<DataSetDefinition> &dataSets);
    void fillVariables(const QList<Variable> &variables);
    const DataSetFields &fieldsOf(const QString &sql);

    const Report &m_report; // not owned; the designer's report outlives the tree
    QHash<QString, DataSetFields> m_fields; // by statement
    QList<DataSetDefinition> m_dataSets;
    QList<Variable> m_variables;
};

} // namespace Rpt
