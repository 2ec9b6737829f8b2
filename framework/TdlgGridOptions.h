#pragma once

#include <QDialog>

class QCheckBox;
class QListWidget;
class QSpinBox;

namespace Grid {
class DBGrid;
}

namespace Framework {

// "Настройка сетки": which columns show (one line per column, in the grid's column order),
// how many stay frozen at the left and whether a double click opens the record edit dialog.
class TdlgGridOptions : public QDialog
{
    Q_OBJECT

public:
    // The grid is not owned and outlives the dialog.
    explicit TdlgGridOptions(Grid::DBGrid *grid, QWidget *parent = nullptr);

    QListWidget *chColumns() const { return m_columns; }
    QSpinBox *cbFrozenCols() const { return m_frozen; }
    QCheckBox *cbDialog() const { return m_dialog; }
    void Button1Click();

private:
    Grid::DBGrid *fGrid; // not owned
    QList<int> m_order;  // the grid's column of each line
    QListWidget *m_columns;
    QSpinBox *m_frozen;
    QCheckBox *m_dialog;
};

void ShowGridOptions(Grid::DBGrid *grid);

} // namespace Framework
