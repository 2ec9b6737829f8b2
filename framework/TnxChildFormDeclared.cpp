// A register window built from its declaration: datasets, fields, grids and detail panels,
// with every name the declaration uses checked.

#include "TnxChildForm.h"

#include "ChildFormSettings.h"
#include "WindowDeclaration.h"

#include "platform/db/DataSet.h"
#include "platform/grid/DBGrid.h"

#include <QApplication>

#include <algorithm>
#include <QFontMetrics>
#include <QLoggingCategory>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace Framework {

namespace {

// Category for non-fatal declaration problems, so the warnings can be switched on or off with the
// logging rule "virda.declarations".
Q_LOGGING_CATEGORY(declarations, "virda.declarations")

#ifdef NDEBUG
bool problemsFatal = false;
#else
bool problemsFatal = true; // a developer sees a wrong name at the window's first opening
#endif

} // namespace

// Overrides the build default for every window, since the flag is shared by the whole file; with
// false, problems are only logged and collected.
void setDeclarationProblemsFatal(bool fatal)
{
    problemsFatal = fatal;
}

// Turns a width in characters into pixels from the application font: characters times the average
// character width plus 8, never below 60; zero or negative gives 100. With 10 characters at 7
// pixels the result is 78, while 5 characters give 43 and so 60.
int columnWidth(int characters)
{
    return characters > 0
        ? qMax(60, characters * QFontMetrics(QApplication::font()).averageCharWidth() + 8)
        : 100;
}

// Problems are appended to m_declarationProblems before the fatal check, so they are collected in
// both modes. qFatal ends the program, so the warning is reached only when problems are not fatal.
// An empty list does nothing.
void TnxChildForm::reportDeclarationProblems(const QStringList &problems)
{
    if (problems.isEmpty())
        return;
    m_declarationProblems += problems;
    // Until declare() has stored the declaration, the object name is the only way to tell which
    // window is meant.
    const QString window = m_declared ? m_declared->settingsName() : objectName();
    const QString text = QStringLiteral("%1: %2").arg(window, problems.join(QStringLiteral("; ")));
    if (problemsFatal)
        qFatal("the window's declaration names what it does not declare: %s", qPrintable(text));
    qCWarning(declarations).noquote() << text;
}

// Only direct children are searched, so a dataset owned by a nested widget is not found. An
// unknown name gives null.
Db::DataSet *TnxChildForm::dataSet(const QString &name) const
{
    return findChild<Db::DataSet *>(name, Qt::FindDirectChildrenOnly);
}

// Unlike datasets, grids are searched at any depth, because they can sit inside layouts, tab
// widgets and detail panels.
Grid::DBGrid *TnxChildForm::grid(const QString &name) const
{
    return findChild<Grid::DBGrid *>(name);
}

// Every step runs over the whole list before the next one starts. All datasets exist before any
// fields are declared, so a master or lookup may name a dataset declared later. All grids exist
// before any detail panel, so a panel may take a grid declared after its master. Problems are
// checked before anything is built, so in fatal mode nothing is built.
void TnxChildForm::declare(const DeclaredWindow &window)
{
    // The copy is kept for declareGrid, the settings name and checkOpenedDeclaration, which run
    // after the caller's object may be gone.
    m_declared = std::make_shared<DeclaredWindow>(window);
    setSettingsName(this, window.settingsName());
    reportDeclarationProblems(checkDeclaration(window));
    for (const DeclaredDataSet &declared : window.dataSets()) {
        Db::DataSet *built = createDataSet(declared.name(), declared.tag());
        declared.applyTo(*built);
    }
    for (const DeclaredDataSet &declared : window.dataSets())
        declareFields(declared);
    for (const DeclaredGrid &declared : window.grids())
        declareGrid(declared);
    for (const DeclaredGrid &declared : window.grids())
        declareDetailPanel(declared);
}

void TnxChildForm::declareFields(const DeclaredDataSet &declared)
{
    // Master and lookup names are resolved here through dataSet(), so an undeclared name passes
    // null on; checkDeclaration has already reported such names.
    Db::DataSet *built = dataSet(declared.name());
    if (!declared.masterName().isEmpty())
        built->setMaster(dataSet(declared.masterName()));
    for (const DeclaredField &field : declared.fieldList()) {
        Db::FieldDeclaration declaration = field.field();
        if (!field.lookupDataSet().isEmpty())
            declaration.lookup.dataSet = dataSet(field.lookupDataSet());
        built->declareField(declaration);
    }
}

void TnxChildForm::declareGrid(const DeclaredGrid &declared)
{
    // Null when the grid names an undeclared dataset; the grid is then built without any columns.
    const DeclaredDataSet *declaredDataSet = m_declared->findDataSet(declared.dataSetName());
    Grid::DBGrid *built = createGrid(declared.name(), dataSet(declared.dataSetName()), this);
    // The options section is the holder followed by the grid name; holder "Orders" with grid
    // "grdLines" gives "OrdersgrdLines".
    const QString holder = declared.holderClass().isEmpty() ? m_declared->settingsName()
                                                            : declared.holderClass();
    setGridOptionsSection(built, holder + declared.name());
    QList<Grid::Column> columns;
    QHash<QString, std::function<void(QFont &)>> fonts;
    // Fonts are keyed by the upper-cased field name, as applyColumnFont upper-cases the column's
    // field name before the lookup, so case differences between the two do not matter.
    const auto addColumn = [&](const DeclaredField &field) {
        Grid::Column column = field.column();
        column.width = columnWidth(field.widthInCharacters());
        columns.append(column);
        if (field.fontAdjustment())
            fonts.insert(field.name().toUpper(), field.fontAdjustment());
    };
    // An explicit column list sets the order and silently skips names the dataset does not
    // declare. Without one, every field with hasColumn() is shown in declaration order.
    if (declaredDataSet && !declared.columnNames().isEmpty()) {
        for (const QString &name : declared.columnNames()) {
            if (const DeclaredField *field = declaredDataSet->findField(name))
                addColumn(*field);
        }
    } else if (declaredDataSet) {
        for (const DeclaredField &field : declaredDataSet->fieldList()) {
            if (field.hasColumn())
                addColumn(field);
        }
    }
    built->setColumns(columns);
    // a grid with totals shows its footer line
    built->setFooterVisible(std::any_of(columns.cbegin(), columns.cend(), [](const Grid::Column &c) {
        return c.footer != Grid::FooterKind::None;
    }));
    // Inserting replaces any font map stored earlier for the same grid.
    m_columnFonts.insert(built, fonts);
    built->setFitToWidth(declared.isFitToWidth());
    if (declared.isReadOnly())
        built->setReadOnly(true);
    if (declared.navigatorButtons())
        built->setNavigatorButtons(*declared.navigatorButtons());
    if (!declared.hintText().isEmpty())
        built->setToolTip(declared.hintText());
    built->setConfirmDelete(declared.confirmsDelete());
    if (!declared.sortMarkField().isEmpty())
        built->setSortMark(declared.sortMarkField(), declared.sortMarkOrder());
}

// Tabbed panels put each named grid that exists into its own tab. Otherwise only the first named
// grid becomes the panel, and the others are ignored. An optional tool bar is stacked above either
// kind.
void TnxChildForm::declareDetailPanel(const DeclaredGrid &declared)
{
    if (declared.detailGrids().isEmpty())
        return;
    Grid::DBGrid *master = grid(declared.name());
    QWidget *panel = nullptr;
    if (declared.detailTabbed()) {
        auto *tabs = new QTabWidget(this);
        tabs->setObjectName(declared.name() + QStringLiteral("Tabs"));
        for (const auto &[title, name] : declared.detailGrids()) {
            if (Grid::DBGrid *detail = grid(name))
                tabs->addTab(detail, title);
        }
        panel = tabs;
    } else {
        panel = grid(declared.detailGrids().constFirst().second);
    }
    // Nothing is attached when either the master grid or the panel grid is missing.
    if (!master || !panel)
        return;
    if (!declared.detailToolBarName().isEmpty()) {
        // The holder has zero margins and spacing, so the tool bar sits directly on top of the
        // panel. It is named after the grid with "Panel" appended.
        auto *holder = new QWidget(this);
        holder->setObjectName(declared.name() + QStringLiteral("Panel"));
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *tools = new QToolBar(holder);
        tools->setObjectName(declared.detailToolBarName());
        layout->addWidget(tools);
        layout->addWidget(panel);
        panel = holder;
    }
    master->setDetailWidget(panel);
    master->setDetailHeight(declared.detailHeight());
    master->setDetailPanelEnabled(true);
}

// Runs after the datasets have been opened and checks the declaration against them. Names are
// resolved through dataSet(), so problems are gathered and reported just as in declare().
void TnxChildForm::checkOpenedDeclaration()
{
    if (!m_declared)
        return;
    reportDeclarationProblems(checkOpenedDataSets(
        *m_declared, [this](const QString &name) { return dataSet(name); }));
}

// Starts from a font that an earlier step, such as ColumnColoring, may already have set, and falls
// back to the grid's font only when none was set. The column index is range-checked before it is
// used.
void TnxChildForm::applyColumnFont(const Grid::DBGrid *grid, const Grid::CellContext &cell,
                                   Grid::CellStyle &style) const
{
    const auto fonts = m_columnFonts.constFind(grid);
    if (fonts == m_columnFonts.constEnd() || fonts->isEmpty() || cell.column < 0
        || cell.column >= grid->columnCount())
        return;
    const auto adjust = fonts->constFind(grid->columns().at(cell.column).fieldName.toUpper());
    if (adjust == fonts->constEnd())
        return;
    QFont font = style.font.value_or(grid->font());
    (*adjust)(font);
    style.font = font;
}

} // namespace Framework
