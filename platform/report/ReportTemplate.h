#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <utility>

namespace Rpt {

// What the reader met around or on an element but the template does not hold: comments,
// processing instructions and elements of other namespaces before it (each as its XML, as
// the file had it), and attributes it does not know. Written back on save, so a hand-written
// template keeps its notes through the designer.
struct KeptXml
{
    QStringList before;
    QList<std::pair<QString, QString>> attributes; // qualified name, value; in file order

    bool isEmpty() const { return before.isEmpty() && attributes.isEmpty(); }
    friend bool operator==(const KeptXml &, const KeptXml &) = default;
};

// Paper, orientation, margins (millimetres) and the default font of every band.
struct PageSetup
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(10, 10, 10, 10);
    QString fontFamily = QStringLiteral("Arial");
    qreal fontSize = 10; // points

    QPageLayout pageLayout() const;
    friend bool operator==(const PageSetup &, const PageSetup &) = default;
};

// A report variable: its value is an expression of the script engine ("'ООО Ромашка'", "12").
struct Variable
{
    QString name;
    QString expression;
    KeptXml kept = {};
    friend bool operator==(const Variable &, const Variable &) = default;
};

// A select statement run on the program's connection. Its parameters ":NAME" take the master
// dataset's field of that name, else the report variable of that name (case-blind).
struct DataSetDefinition
{
    QString name;
    QString master; // the dataset whose current row feeds the parameters; empty for none
    QString sql;
    int line = 0;   // where the statement starts in the source; not compared
    KeptXml kept = {};

    friend bool operator==(const DataSetDefinition &a, const DataSetDefinition &b)
    {
        return a.name == b.name && a.master == b.master && a.sql == b.sql && a.kept == b.kept;
    }
};

enum class BandType {
    ReportTitle,
    PageHeader,
    GroupHeader,
    MasterData,
    DetailData,
    GroupFooter,
    Summary,
    PageFooter,
    CrossTab,
};

QString bandTypeName(BandType type);
bool bandTypeFromName(const QString &name, BandType *type);

// How a cross table puts the values that fall into one cell (and into its totals) together.
enum class Aggregate { Sum, Count, Min, Max, Average };

QString aggregateName(Aggregate aggregate);
bool aggregateFromName(const QString &name, Aggregate *aggregate);

// A cross table: the rows of a dataset laid out by a row key down and a column key across,
// each cell the aggregate of the cell field over the rows with that pair of keys. Rows follow
// the dataset's order (the first row of each key), columns are sorted by their key; a title
// field, when given, is printed instead of its key.
struct CrossTabSetup
{
    QString rowKey;
    QString rowTitle;    // optional
    QString columnKey;
    QString columnTitle; // optional
    QString cell;        // may be empty for Count: then rows are counted
    Aggregate aggregate = Aggregate::Sum;
    bool rowTotals = true;    // a total at the end of every row
    bool columnTotals = true; // a total under every column
    bool grandTotal = true;   // the total of the whole table, where both meet
    QString format;           // of the values; empty: money "#,##0.00", the rest as they are
    QString corner;           // the text over the row titles

    friend bool operator==(const CrossTabSetup &, const CrossTabSetup &) = default;
};

// A horizontal strip of rich text (an HTML subset) with [expression] placeholders.
struct Band
{
    BandType type = BandType::MasterData;
    QString name;
    QString dataSet;      // master and detail data: the dataset the band repeats over;
                          // a cross table: the dataset it lays out
    QString condition;    // group header: the expression whose change starts a new group
    QString group;        // group footer: the name of its group header
    bool startNewPage = false;
    QString text;         // the HTML with placeholders; a cross table's is printed above it
    int line = 0;         // where the text starts in the source; not compared
    KeptXml kept = {};
    CrossTabSetup crossTab = {}; // of a cross table only

    friend bool operator==(const Band &a, const Band &b)
    {
        return a.type == b.type && a.name == b.name && a.dataSet == b.dataSet
               && a.condition == b.condition && a.group == b.group
               && a.startNewPage == b.startNewPage && a.text == b.text && a.kept == b.kept
               && a.crossTab == b.crossTab;
    }
};

// A report template as its file holds it. Plain data: reading and writing are
// TemplateReader and TemplateWriter, checking the references is validate().
struct ReportTemplate
{
    PageSetup page;
    QList<Variable> variables;
    QList<DataSetDefinition> dataSets;
    QString script;
    int scriptLine = 0; // where the script starts in the source; not compared
    QList<Band> bands;
    KeptXml reportKept; // before the report element, and the report's own attributes
    KeptXml pageKept;
    KeptXml scriptKept;
    QStringList keptAtEnd; // comments and foreign elements before the report's end tag
    QStringList keptAfter; // comments after the report element
    // The bytes the template was read from; not compared. A template equal to what these
    // bytes read as is written as these bytes, unchanged.
    QByteArray source;

    bool isEmpty() const;
    const DataSetDefinition *findDataSet(const QString &name) const; // case-blind
    const Band *findBand(const QString &name) const;
    const Band *findBand(BandType type) const; // the first of the type
    Variable *findVariable(const QString &name);  // case-blind
    const Variable *findVariable(const QString &name) const;
    // Throws ReportError when a band names a dataset or group that does not exist, or a name
    // is used twice.
    void validate() const;

    friend bool operator==(const ReportTemplate &a, const ReportTemplate &b)
    {
        return a.page == b.page && a.variables == b.variables && a.dataSets == b.dataSets
               && a.script == b.script && a.bands == b.bands && a.reportKept == b.reportKept
               && a.pageKept == b.pageKept && a.scriptKept == b.scriptKept
               && a.keptAtEnd == b.keptAtEnd && a.keptAfter == b.keptAfter;
    }
};

} // namespace Rpt
