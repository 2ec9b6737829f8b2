#include "TemplateTree.h"

#include "ReportUiTexts.h"

#include "platform/report/FunctionRegistry.h"
#include "platform/report/Report.h"

#include <QRegularExpression>
#include <QSet>

namespace Rpt {

namespace {

constexpr int insertRole = Qt::UserRole;

QTreeWidgetItem *addItem(QTreeWidgetItem *parent, const QString &text,
                         const QString &insert = {}, const QString &description = {})
{
    auto *item = new QTreeWidgetItem(parent, {text});
    item->setData(0, insertRole, insert);
    item->setToolTip(0, description);
    return item;
}

// "[firm.NAME]", or "[firm["SOME FIELD"]]" for a name that is no script identifier.
QString fieldPlaceholder(const QString &dataSet, const QString &field)
{
    static const QRegularExpression identifier(QStringLiteral("^[\\p{L}_$][\\p{L}\\p{N}_$]*$"));
    if (identifier.match(field).hasMatch())
        return QStringLiteral("[%1.%2]").arg(dataSet, field);
    return QStringLiteral("[%1[\"%2\"]]").arg(dataSet, field);
}

} // namespace

TemplateTree::TemplateTree(const Report &report, QWidget *parent)
    : QTreeWidget(parent)
    , m_report(report)
{
    setHeaderHidden(true);
    setObjectName(QStringLiteral("Rpt.TemplateTree"));
    for (const QString &title : {UiTexts::dataSets(), UiTexts::variables(), UiTexts::functions()}) {
        auto *node = new QTreeWidgetItem(this, {title});
        QFont font = node->font(0);
        font.setBold(true);
        node->setFont(0, font);
    }
    fillFunctions();
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString text = insertText(item);
        if (!text.isEmpty())
            emit insertRequested(text);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        emit descriptionChanged(item ? item->toolTip(0) : QString());
    });
}

void TemplateTree::showTemplate(const ReportTemplate &reportTemplate)
{
    if (reportTemplate.dataSets != m_dataSets)
        fillDataSets(reportTemplate.dataSets);
    if (reportTemplate.variables != m_variables)
        fillVariables(reportTemplate.variables);
}

QString TemplateTree::insertText(const QTreeWidgetItem *item)
{
    return item ? item->data(0, insertRole).toString() : QString();
}

void TemplateTree::fillFunctions()
{
    const FunctionRegistry &registry = m_report.functionRegistry();
    for (const QString &category : registry.categories()) {
        QTreeWidgetItem *node = addItem(functionsNode(), category);
        for (const FunctionInfo &function : registry.functions(category)) {
            const QString text = function.declaration.isEmpty() ? function.name
                                                                : function.declaration;
            addItem(node, text, function.name + QStringLiteral("()"), function.description);
        }
    }
}

// Rebuilt whole when the datasets change; the datasets that were open stay open.
void TemplateTree::fillDataSets(const QList<DataSetDefinition> &dataSets)
{
    QTreeWidgetItem *root = dataSetsNode();
    QSet<QString> expanded;
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->isExpanded())
            expanded.insert(root->child(i)->text(0));
    }
    qDeleteAll(root->takeChildren());
    for (const DataSetDefinition &dataSet : dataSets) {
        const DataSetFields &fields = fieldsOf(dataSet.sql);
        QTreeWidgetItem *node = addItem(root, dataSet.name, {},
                                        fields.error.isEmpty() ? dataSet.sql : fields.error);
        for (const QString &field : fields.names)
            addItem(node, field, fieldPlaceholder(dataSet.name, field));
        node->setExpanded(expanded.contains(dataSet.name));
    }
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
    auto found = m_fields.constFind(sql);
    if (found == m_fields.constEnd())
        found = m_fields.insert(sql, DataSetFields::read(m_report.database(), sql));
    return *found;
}

} // namespace Rpt
