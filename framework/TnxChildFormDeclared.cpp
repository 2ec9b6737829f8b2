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

namespace Framework {

namespace {

Q_LOGGING_CATEGORY(declarations, "virda.declarations")

#ifdef NDEBUG
bool problemsFatal = false;
#else
bool problemsFatal = true; // a developer sees a wrong name at the window's first opening
#endif

} // namespace

void setDeclarationProblemsFatal(bool fatal)
{
    problemsFatal = fatal;
}

int columnWidth(int characters)
{
    return characters > 0
        ? qMax(60, characters * QFontMetrics(QApplication::font()).averageCharWidth() + 8)
        : 100;
}

void TnxChildForm::reportDeclarationProblems(const QStringList &problems)
{
    if (problems.isEmpty())
        return;
    m_declarationProblems += problems;
    const QString window = m_spec ? m_spec->settingsName() : objectName();
    const QString text = QStringLiteral("%1: %2").arg(window, problems.join(QStringLiteral("; ")));
    if (problemsFatal)
        qFatal("the window's declaration names what it does not declare: %s", qPrintable(text));
    qCWarning(declarations).noquote() << text;
}

Db::DataSet *TnxChildForm::dataSet(const QString &name) const
{
    return findChild<Db::DataSet *>(name, Qt::FindDirectChildrenOnly);
}

Grid::DBGrid *TnxChildForm::grid(const QString &name) const
{
    return findChild<Grid::DBGrid *>(name);
}

void TnxChildForm::declare(const WindowSpec &window)
{
    m_spec = std::make_shared<WindowSpec>(window);
    setSettingsName(this, window.settingsName());
    reportDeclarationProblems(checkDeclaration(window));
    for (const DataSetSpec &spec : window.dataSets()) {
        Db::DataSet *built = createDataSet(spec.name(), spec.tag());
        spec.applyTo(*built);
    }
    for (const DataSetSpec &spec : window.dataSets())
        declareFields(spec);
    for (const GridSpec &spec : window.grids())
        declareGrid(spec);
    for (const GridSpec &spec : window.grids())
        declareDetailPanel(spec);
}

void TnxChildForm::declareFields(const DataSetSpec &spec)
{
    Db::DataSet *built = dataSet(spec.name());
    if (!spec.masterName().isEmpty())
        built->setMaster(dataSet(spec.masterName()));
    for (const FieldSpec &field : spec.fieldSpecs()) {
        Db::FieldDeclaration declaration = field.field();
        if (!field.lookupDataSet().isEmpty())
            declaration.lookup.dataSet = dataSet(field.lookupDataSet());
        built->declareField(declaration);
    }
}

void TnxChildForm::declareGrid(const GridSpec &spec)
{
    const DataSetSpec *dataSetSpec = m_spec->findDataSet(spec.dataSetName());
    Grid::DBGrid *built = createGrid(spec.name(), dataSet(spec.dataSetName()), this);
    const QString holder = spec.holderClass().isEmpty() ? m_spec->settingsName()
                                                        : spec.holderClass();
    setGridOptionsSection(built, holder + spec.name());
    QList<Grid::Column> columns;
    QHash<QString, std::function<void(QFont &)>> fonts;
    const auto addColumn = [&](const FieldSpec &field) {
        Grid::Column column = field.column();
        column.width = columnWidth(field.widthInCharacters());
        columns.append(column);
        if (field.fontAdjustment())
            fonts.insert(field.name().toUpper(), field.fontAdjustment());
    };
    if (dataSetSpec && !spec.columnNames().isEmpty()) {
        for (const QString &name : spec.columnNames()) {
            if (const FieldSpec *field = dataSetSpec->findField(name))
                addColumn(*field);
        }
    } else if (dataSetSpec) {
        for (const FieldSpec &field : dataSetSpec->fieldSpecs()) {
            if (field.hasColumn())
                addColumn(field);
        }
    }
    built->setColumns(columns);
    // a grid with totals shows its footer line
    built->setFooterVisible(std::any_of(columns.cbegin(), columns.cend(), [](const Grid::Column &c) {
        return c.footer != Grid::FooterKind::None;
    }));
    m_columnFonts.insert(built, fonts);
    built->setFitToWidth(spec.isFitToWidth());
    if (spec.isReadOnly())
        built->setReadOnly(true);
    built->setFindAsYouType(spec.isFindAsYouType());
    if (spec.navigatorButtons())
        built->setNavigatorButtons(*spec.navigatorButtons());
    if (!spec.hintText().isEmpty())
        built->setToolTip(spec.hintText());
    built->setConfirmDelete(spec.confirmsDelete());
    if (!spec.sortMarkField().isEmpty())
        built->setSortMark(spec.sortMarkField(), spec.sortMarkOrder());
}

void TnxChildForm::declareDetailPanel(const GridSpec &spec)
{
    if (spec.detailGrids().isEmpty())
        return;
    Grid::DBGrid *master = grid(spec.name());
    QWidget *panel = nullptr;
    if (spec.detailTabbed()) {
        auto *tabs = new QTabWidget(this);
        tabs->setObjectName(spec.name() + QStringLiteral("Tabs"));
        for (const auto &[title, name] : spec.detailGrids()) {
            if (Grid::DBGrid *detail = grid(name))
                tabs->addTab(detail, title);
        }
        panel = tabs;
    } else {
        panel = grid(spec.detailGrids().constFirst().second);
    }
    if (!master || !panel)
        return;
    master->setDetailWidget(panel);
    master->setDetailHeight(spec.detailHeight());
    master->setDetailPanelEnabled(true);
}

void TnxChildForm::checkOpenedDeclaration()
{
    if (!m_spec)
        return;
    reportDeclarationProblems(checkOpenedDataSets(
        *m_spec, [this](const QString &name) { return dataSet(name); }));
}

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
