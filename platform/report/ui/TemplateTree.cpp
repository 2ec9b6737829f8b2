/*
 * Builds the designer's tree of what a template can use: three bold top-level groups whose order
 * gives the indexes 0, 1 and 2 used by the node accessors. Functions are filled once from the
 * report's registry at construction. showTemplate refills datasets and variables only when they
 * differ from the lists shown last. Each entry keeps two texts in item data roles, one for the
 * source editor and one for a band on the page. Double-clicking emits both, and dragging carries
 * the page text under insertMimeType and the source text as plain text. Field names are read from
 * the report's database and cached by statement text.
 */
#include "TemplateTree.h"

#include "PageDesigner.h"
#include "ReportUiTexts.h"

#include "platform/report/FunctionRegistry.h"
#include "platform/report/Report.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QSet>

namespace Rpt {

namespace {

// Data role of the text inserted into the source; the next role holds the text inserted into a
// band on the page.
constexpr int insertRole = Qt::UserRole;
constexpr int pageInsertRole = Qt::UserRole + 1;

QTreeWidgetItem *addItem(QTreeWidgetItem *parent, const QString &text,
                         const QString &insert = {}, const QString &description = {},
                         const QString &pageInsert = {})
{
    auto *item = new QTreeWidgetItem(parent, {text});
    item->setData(0, insertRole, insert);
    // The page text falls back to the source text, so a field's page text equals its
    // "[dataset.FIELD]" and a group node has both texts empty.
    item->setData(0, pageInsertRole, pageInsert.isEmpty() ? insert : pageInsert);
    item->setToolTip(0, description);
    return item;
}

// "[firm.NAME]", or "[firm["SOME FIELD"]]" for a name that is no script identifier.
QString fieldPlaceholder(const QString &dataSet, const QString &field)
{
    // A letter, "_" or "$" first, then letters, digits, "_" or "$". "NAME" gives "[firm.NAME]",
    // while "SOME FIELD" and "1X" take the bracketed, quoted form.
    static const QRegularExpression identifier(QStringLiteral("^[\\p{L}_$][\\p{L}\\p{N}_$]*$"));
    if (identifier.match(field).hasMatch())
        return QStringLiteral("[%1.%2]").arg(dataSet, field);
    return QStringLiteral("[%1[\"%2\"]]").arg(dataSet, field);
}

// "[MoneyToStr(Value, Gender)]" from "function MoneyToStr(Value: Extended; Gender: Integer)":
// the call with the declaration's argument names, for the user to put values in.
QString callPlaceholder(const FunctionInfo &function)
{
    const QString declaration = function.declaration;
    const qsizetype open = declaration.indexOf(QLatin1Char('('));
    // close is searched only from the "(", so a ")" before it is never taken. A declaration
    // without parentheses gives "[Name()]".
    const qsizetype close = declaration.indexOf(QLatin1Char(')'), open);
    QStringList names;
    if (open >= 0 && close > open) {
        const QString list = declaration.mid(open + 1, close - open - 1);
        for (const QString &group : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // The text before ":" in each ";" group holds the names. "Value: Extended; Gender:
            // Integer" gives "Value" and "Gender".
            QString part = group.section(QLatin1Char(':'), 0, 0).trimmed();
            // A leading const, var or out is dropped, and "const A, B: Integer" then splits on ","
            // into A and B.
            part.remove(QRegularExpression(QStringLiteral("^(const|var|out)\\s+")));
            for (const QString &name : part.split(QLatin1Char(','), Qt::SkipEmptyParts))
                names.append(name.trimmed());
        }
    }
    return QStringLiteral("[%1(%2)]").arg(function.name, names.join(QStringLiteral(", ")));
}

} // namespace

TemplateTree::TemplateTree(const Report &report, QWidget *parent)
    : QTreeWidget(parent)
    , m_report(report)
{
    setHeaderHidden(true);
    setObjectName(QStringLiteral("Rpt.TemplateTree"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // The order here must stay datasets, variables, functions, because dataSetsNode(),
    // variablesNode() and functionsNode() take top-level items 0, 1 and 2.
    for (const QString &title : {UiTexts::dataSets(), UiTexts::variables(), UiTexts::functions()}) {
        auto *node = new QTreeWidgetItem(this, {title});
        QFont font = node->font(0);
        font.setBold(true);
        node->setFont(0, font);
    }
    fillFunctions();
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString text = insertText(item);
        // Group nodes have empty texts, so double-clicking them only expands or collapses them.
        if (!text.isEmpty())
            emit insertRequested(text, pageInsertText(item));
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The tooltip doubles as the description; no current item clears the label.
        emit descriptionChanged(item ? item->toolTip(0) : QString());
    });
}

void TemplateTree::showTemplate(const ReportTemplate &reportTemplate)
{
    // Refilling only on a change keeps expansion and selection across repeated calls with the same
    // template.
    if (reportTemplate.dataSets != m_dataSets)
        fillDataSets(reportTemplate.dataSets);
    if (reportTemplate.variables != m_variables)
        fillVariables(reportTemplate.variables);
}

QString TemplateTree::insertText(const QTreeWidgetItem *item)
{
    return item ? item->data(0, insertRole).toString() : QString();
}

QString TemplateTree::pageInsertText(const QTreeWidgetItem *item)
{
    return item ? item->data(0, pageInsertRole).toString() : QString();
}

QStringList TemplateTree::mimeTypes() const
{
    return {QLatin1String(insertMimeType), QStringLiteral("text/plain")};
}

// An entry dragged onto the page becomes its placeholder there; into the source, its text.
QMimeData *TemplateTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    const QTreeWidgetItem *item = items.value(0);
    // Only the first item is dragged. QAbstractItemView does not start a drag when no mime data
    // comes back, so group nodes cannot be dragged.
    if (insertText(item).isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(QLatin1String(insertMimeType), pageInsertText(item).toUtf8());
    data->setText(insertText(item));
    return data;
}

void TemplateTree::fillFunctions()
{
    const FunctionRegistry &registry = m_report.functionRegistry();
    for (const QString &category : registry.categories()) {
        QTreeWidgetItem *node = addItem(functionsNode(), category);
        for (const FunctionInfo &function : registry.functions(category)) {
            // The label shows the declaration when there is one. The source gets only "Name()",
            // while the page gets the call with its argument names.
            const QString text = function.declaration.isEmpty() ? function.name
                                                                : function.declaration;
            addItem(node, text, function.name + QStringLiteral("()"), function.description,
                    callPlaceholder(function));
        }
    }
}

// Rebuilt whole when the datasets change; the datasets that were open stay open.
void TemplateTree::fillDataSets(const QList<DataSetDefinition> &dataSets)
{
    QTreeWidgetItem *root = dataSetsNode();
    // Open datasets are remembered by name, so a renamed dataset comes back collapsed.
    QSet<QString> expanded;
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->isExpanded())
            expanded.insert(root->child(i)->text(0));
    }
    // takeChildren() detaches the old items, and qDeleteAll frees them.
    qDeleteAll(root->takeChildren());
    for (const DataSetDefinition &dataSet : dataSets) {
        const DataSetFields &fields = fieldsOf(dataSet.sql);
        QTreeWidgetItem *node = addItem(root, dataSet.name, {},
                                        fields.error.isEmpty() ? dataSet.sql : fields.error);
        for (const QString &field : fields.names)
            addItem(node, field, fieldPlaceholder(dataSet.name, field));
        node->setExpanded(expanded.contains(dataSet.name));
    }
    // Kept only to compare against in showTemplate.
    m_dataSets = dataSets;
}

void TemplateTree::fillVariables(const QList<Variable> &variables)
{
    QTreeWidgetItem *root = variablesNode();
    qDeleteAll(root->takeChildren());
    for (const Variable &variable : variables) {
        addItem(root, UiTexts::variableEntry().arg(variable.name, variable.expression),
                QStringLiteral("[%1]").arg(variable.name), variable.expression);
    }
    m_variables = variables;
}

const DataSetFields &TemplateTree::fieldsOf(const QString &sql)
{
    // The result, error included, is cached under the exact statement text. m_fields is never
    // cleared here, so an unchanged statement is not read again.
    auto found = m_fields.constFind(sql);
    if (found == m_fields.constEnd())
        found = m_fields.insert(sql, DataSetFields::read(m_report.database(), sql));
    // The reference stays valid only until the next insertion into the hash. fillDataSets finishes
    // with it before calling fieldsOf again.
    return *found;
}

} // namespace Rpt
