/*
 * Edits a grid's column visibility, its frozen column count and whether a double click opens the
 * record dialog. The constructor copies the grid's current state into a checkable list (one line
 * per column, in columnOrder), a spin box and a check box. The grid is left unchanged until
 * Button1Click writes all three back and accepts. Cancel only rejects.
 */
#include "TdlgGridOptions.h"

#include "ChildFormSettings.h"
#include "FrameworkTexts.h"

#include "platform/grid/ColumnTitle.h"
#include "platform/grid/DataSetModel.h"
#include "platform/grid/DBGrid.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace Framework {

TdlgGridOptions::TdlgGridOptions(Grid::DBGrid *grid, QWidget *parent)
    : QDialog(parent)
    , fGrid(grid)
    , m_order(grid->columnOrder())
    , m_columns(new QListWidget(this))
    , m_frozen(new QSpinBox(this))
    , m_dialog(new QCheckBox(Texts::dialogSwitch(), this))
{
    setWindowTitle(Texts::gridOptions());
    setWindowFlag(Qt::Tool);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    auto *box = new QGroupBox(Texts::columnsBox(), this);
    auto *toolBar = new QToolBar(box);
    // The range allows negative values; Button1Click clamps them to 0.
    m_frozen->setRange(-9999, 9999);
    m_frozen->setToolTip(Texts::frozenColumnsHint());
    m_frozen->setValue(grid->frozenColumnCount());
    toolBar->addWidget(m_frozen);
    toolBar->addWidget(m_dialog);
    m_dialog->setChecked(gridDialogEnabled(grid));
    // Line i of the list stands for the grid column m_order[i]; Button1Click depends on this
    // order.
    for (const int column : m_order) {
        auto *item = new QListWidgetItem(grid->model()->title(column).joined(), m_columns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(grid->isColumnVisible(column) ? Qt::Checked : Qt::Unchecked);
    }
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(toolBar);
    boxLayout->addWidget(m_columns);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *yes = buttons->addButton(Texts::yes(), QDialogButtonBox::AcceptRole);
    yes->setDefault(true);
    buttons->addButton(Texts::cancel(), QDialogButtonBox::RejectRole);
    connect(yes, &QPushButton::clicked, this, &TdlgGridOptions::Button1Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addWidget(buttons);
}

void TdlgGridOptions::Button1Click()
{
    for (int line = 0; line < m_columns->count(); ++line) {
        const bool checked = m_columns->item(line)->checkState() == Qt::Checked;
        fGrid->setColumnVisible(m_order.at(line), checked);
    }
    // A value typed below zero, such as -3, freezes no columns.
    fGrid->setFrozenColumnCount(qMax(0, m_frozen->value()));
    if (!m_dialog->isChecked()) {
        // the double click goes back to editing in the cell at once
        disconnect(fGrid, &Grid::DBGrid::cellDoubleClicked, nullptr, nullptr);
        fGrid->setDoubleClickEditing(true);
    }
    // The switch is stored for the grid whether it is checked or not.
    setGridDialogEnabled(fGrid, m_dialog->isChecked());
    accept();
}

void ShowGridOptions(Grid::DBGrid *grid)
{
    TdlgGridOptions dialog(grid, grid->window());
    dialog.exec();
}

} // namespace Framework
