#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace Grid {
class DBGrid;
}

namespace Framework {

// "Редактор поля": a window without frame under a grid cell, editing the text of that
// cell's field in the grid's current record. Typing changes the record at once; "Ok" posts
// and closes; "Отмена" and Esc close and leave a change pending in the grid.
class TdlgFormEditor : public QDialog
{
    Q_OBJECT

public:
    // The grid is not owned and outlives the editor.
    TdlgFormEditor(Grid::DBGrid *grid, int column, QWidget *parent = nullptr);

    QPlainTextEdit *DBMemo1() const { return m_memo; }
    QPushButton *okButton() const { return m_ok; }
    // "Ok": posts the record (a refused post is shown, the record stays in edit state) and
    // closes.
    void DataSetPost1Execute();

private:
    void textEdited();
    void refuseLonger(int typedLength);
    void updateOk();

    Grid::DBGrid *m_grid; // not owned
    int m_field = -1;
    int m_maxLength = 0; // 0: no limit
    QString m_accepted;  // the text the record holds
    QPlainTextEdit *m_memo;
    QPushButton *m_ok;
};

// Opens the field editor for `column` of `grid` (for the grid's current column) under the
// cell's editor, modally.
void EditBlob(Grid::DBGrid *grid, int column);
void EditBlob(Grid::DBGrid *grid);

} // namespace Framework
