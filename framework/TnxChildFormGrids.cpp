// The grids of a register window: their preparation, layouts, detail panels and description.

#include "TnxChildForm.h"

#include "ChildFormSettings.h"
#include "ColumnColoring.h"
#include "FrameworkTexts.h"
#include "MessageBoxes.h"
#include "TdlgFormEditor.h"
#include "TnxDBGridEhCenter.h"
#include "TnxEditDialog.h"

#include "platform/db/DataSet.h"
#include "platform/grid/ColumnTitle.h"
#include "platform/grid/DataSetModel.h"
#include "platform/grid/DBGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QTableView>
#include <QTimer>

namespace Framework {

namespace {
constexpr int NoteMilliseconds = 5000;
}

void TnxChildForm::prepareGrid(Grid::DBGrid *grid)
{
    m_preparedGrids.removeAll(nullptr);
    m_preparedGrids.append(grid);
    const GridDeclaration own = declaration(grid);
    fixGridOptionsSection(grid);
    grid->setIndicatorMenuProvider(TnxDBGridEhCenter::indicatorMenuProvider());
    attachContextMenu(grid, own.popupMenu);
    grid->setFlatLines(flatGridLines());
    grid->setLocalSortEnabled(true);
    grid->setExtraPanelVisible(true);
    restoreLayout(grid);
    attachHandlers(grid, own);
    // the grid announces only what the user changed on it while showing, the last of it as
    // the window closes; the section is taken now, as the window may be half destroyed then
    const QString layoutSection = gridLayoutSection(this, grid);
    connect(grid, &Grid::DBGrid::columnLayoutChanged, this, [grid, layoutSection] {
        storeColumnLayout(layoutSection, grid->saveColumnLayout());
    });
    connect(grid, &Grid::DBGrid::errorOccurred, this, [this, grid](const QString &message) {
        const bool hadFocus = grid->isAncestorOf(QApplication::focusWidget());
        showError(this, message);
        // the message took the keyboard, and the cell editor that had it may be gone: the
        // grid takes it back, so "Сохранить" and the keys work on the row left in edit
        if (hadFocus) {
            QTimer::singleShot(0, grid, [grid] {
                if (!grid->isAncestorOf(QApplication::focusWidget()))
                    grid->setFocus(Qt::OtherFocusReason);
            });
        }
    });
    connect(grid, &Grid::DBGrid::noteRequested, this,
            [this](const QString &text) { m_services.status(text, NoteMilliseconds); });
}

void TnxChildForm::attachContextMenu(Grid::DBGrid *grid, QMenu *ownMenu)
{
    QTableView *view = grid->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, grid, view, ownMenu](const QPoint &position) {
                const QPoint global = view->viewport()->mapToGlobal(position);
                // the menu's commands work on the cell clicked, and a column may have its own
                const int column = grid->selectCellAt(position);
                if (QMenu *columnMenu = grid->columnMenu(column))
                    columnMenu->exec(global);
                else if (ownMenu)
                    ownMenu->exec(global);
                else
                    popupGridMenu(grid, global);
            });
}

void TnxChildForm::attachHandlers(Grid::DBGrid *grid, const GridDeclaration &own)
{
    if (!own.ownCellStyle) {
        grid->setCellStyleProvider(
            [this, grid](const Grid::CellContext &cell, Grid::CellStyle &style) {
                ColumnColoring(grid, cell, style);
                applyColumnFont(grid, cell, style);
            });
    }
    if (!own.ownTitleFont) {
        grid->setTitleFontProvider([grid](int column, QFont &font) {
            const Db::DataSet *dataSet = grid->dataSet();
            const Db::Field *field =
                dataSet ? dataSet->findField(grid->columns().at(column).fieldName) : nullptr;
            if (field && field->required) {
                font.setBold(true);
                font.setItalic(false);
                font.setUnderline(false);
                font.setStrikeOut(false);
            }
        });
    }
    if (!own.ownDoubleClick && gridDialogEnabled(grid)) {
        grid->setDoubleClickEditing(false);
        connect(grid, &Grid::DBGrid::cellDoubleClicked, this, [grid] { ShowEditDialog(grid); });
    }
    grid->setSearchPanelVisible(gridSearchPanel(grid));
    if (!own.ownEditButton) {
        connect(grid, &Grid::DBGrid::editButtonClicked, this,
                [grid](int, int column) { EditBlob(grid, column); });
    }
    if (!own.ownDetailOpen) {
        grid->setDetailOpenHandler([this](Grid::DBGrid *detailGrid, int) {
            return DBGridEh1RowDetailPanelShow(detailGrid);
        });
    }
}

void TnxChildForm::restoreLayout(Grid::DBGrid *grid)
{
    const QString layout = storedColumnLayout(gridLayoutSection(this, grid));
    if (!layout.isEmpty())
        grid->restoreColumnLayout(layout);
}

bool TnxChildForm::DBGridEh1RowDetailPanelShow(Grid::DBGrid *grid)
{
    Db::DataSet *dataSet = grid->dataSet();
    if (dataSet && dataSet->state() == Db::DataSetState::Insert
        && askConfirmation(this, Texts::confirmNewRecord()))
        runGuarded(this, [dataSet] { dataSet->post(); });
    restoreDetailLayouts(grid);
    return dataSet && dataSet->state() == Db::DataSetState::Browse;
}

// The grids inside a detail panel were built hidden; they take their layouts each time the
// panel opens, at any depth: the grids of a panel's tabs, and those in the panel of a
// panel's grid, open or not. A grid put into a panel after the window was created gets the
// common preparation (menu, look, handlers, layout) the first time.
void TnxChildForm::restoreDetailLayouts(Grid::DBGrid *grid)
{
    QWidget *detail = grid->detailWidget();
    if (!detail)
        return;
    QList<Grid::DBGrid *> inner = detail->findChildren<Grid::DBGrid *>();
    if (auto *own = qobject_cast<Grid::DBGrid *>(detail))
        inner.prepend(own);
    for (Grid::DBGrid *each : std::as_const(inner)) {
        if (m_preparedGrids.contains(each))
            restoreLayout(each);
        else
            prepareGrid(each);
    }
}

void TnxChildForm::documentExecute()
{
    Grid::DBGrid *grid = m_popupGrid;
    if (!grid)
        return;
    if (grid->toolTip().isEmpty())
        grid->setToolTip(grid->objectName());
    const QString hint = grid->toolTip();
    QString text = QStringLiteral("#%1\r\r![%1](%2.png)\r\r").arg(hint, grid->objectName());
    const QString picture = QDir::current().filePath(
        QStringLiteral("../help/%1.png").arg(grid->objectName()));
    if (!grid->grab().save(picture, "PNG")) {
        showError(this, Texts::pictureNotSaved().arg(
                            QDir::toNativeSeparators(QDir::cleanPath(picture))));
        return;
    }
    QString groupAbove;
    for (const int column : grid->columnOrder()) {
        const Grid::ColumnTitle title = grid->model()->title(column);
        const QString group = QStringLiteral("*%1*").arg(
            title.levels.size() > 1 ? title.levels.first() : QString());
        const QString leaf = title.levels.mid(title.levels.size() > 1 ? 1 : 0)
                                 .join(QLatin1Char('|'));
        const Db::Field *field = grid->dataSet()
            ? grid->dataSet()->findField(grid->columns().at(column).fieldName) : nullptr;
        QString name = QStringLiteral("*%1*").arg(leaf);
        if (field && field->required)
            name = QStringLiteral("*%1*").arg(name);
        QString line = QStringLiteral("- %1 - %2\r").arg(name, title.hint);
        if (group == groupAbove)
            line.prepend(QLatin1Char('\t'));
        if (group != QLatin1String("**") && group != groupAbove) {
            line = QStringLiteral("+ %1\r\t%2").arg(group, line);
            groupAbove = group;
        }
        text += line;
    }
    QApplication::clipboard()->setText(text);
    showInformation(this, Texts::fieldsCopied());
}

} // namespace Framework
