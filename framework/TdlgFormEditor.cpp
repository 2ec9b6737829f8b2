/*
 * Edits the text of one grid cell's field in a frameless modal dialog placed over that cell. The
 * constructor maps the grid column to a dataset field and loads the current row's edit text. Each
 * keystroke goes through textEdited. It either puts back the last accepted text when a Text
 * field's size is exceeded, or writes the text into the record at once. The Ok button is enabled
 * only while the dataset is editing, and it posts before closing. EditBlob builds the dialog,
 * places it over the cell and runs it modally.
 */
#include "TdlgFormEditor.h"

#include "ColumnHelpers.h"
#include "FrameworkTexts.h"
#include "MessageBoxes.h"

#include "platform/db/DataSet.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/DataSetModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Framework {

namespace {

constexpr int MinimumWidth = 360;
constexpr int Height = 180;

// The grid's open cell editor, else the current cell, on the screen.
QRect currentCellOnScreen(const Grid::DBGrid *grid)
{
    // A widget whose parent is the viewport is the grid's open cell editor, so the walk up from
    // the focus widget finds it.
    QWidget *viewport = grid->view()->viewport();
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (widget->parentWidget() == viewport)
            return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }
    // With no editor open, the current index's rectangle is in viewport coordinates, so it is
    // mapped through the viewport to screen coordinates.
    const QRect cell = grid->view()->visualRect(grid->view()->currentIndex());
    return QRect(viewport->mapToGlobal(cell.topLeft()), cell.size());
}

} // namespace

TdlgFormEditor::TdlgFormEditor(Grid::DBGrid *grid, int column, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_grid(grid)
    , m_memo(new QPlainTextEdit(this))
    , m_ok(new QPushButton(Texts::ok(), this))
{
    setWindowTitle(Texts::fieldEditor());
    m_memo->setFont(grid->font());
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Db::DataSet *dataSet = grid->dataSet();
    // A missing dataset or an out-of-range column leaves m_field at -1, and the memo is then empty
    // and read-only.
    const bool known = dataSet && column >= 0 && column < grid->columnCount();
    m_field = known ? dataSet->fieldIndex(grid->columns().at(column).fieldName) : -1;
    if (m_field >= 0 && dataSet->currentRow() >= 0) {
        const Db::Field &field = dataSet->field(m_field);
        m_accepted = field.editText(dataSet->value(dataSet->currentRow(), m_field));
        m_memo->setPlainText(m_accepted);
        // Only Text fields get a length limit; every other kind keeps 0, so any length is taken.
        m_maxLength = field.kind == Db::FieldKind::Text ? field.size : 0;
        m_memo->setReadOnly(field.readOnly || grid->columns().at(column).readOnly
                            || !dataSet->canModify());
    } else {
        m_memo->setReadOnly(true);
    }
    // Connected after setPlainText, so loading the stored text does not write it back into the
    // record.
    connect(m_memo, &QPlainTextEdit::textChanged, this, &TdlgFormEditor::textEdited);

    m_ok->setToolTip(Texts::okHint());
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(Texts::cancel(), this);
    cancel->setToolTip(Texts::fieldEditorCancelHint());
    connect(m_ok, &QPushButton::clicked, this, &TdlgFormEditor::DataSetPost1Execute);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);
    if (dataSet)
        connect(dataSet, &Db::DataSet::stateChanged, this, &TdlgFormEditor::updateOk);
    // Sets the first state of Ok; from here on, stateChanged keeps it current.
    updateOk();
    const int cellWidth = grid->view()->columnWidth(column);
    resize(qMax(MinimumWidth, cellWidth), Height);
}

void TdlgFormEditor::textEdited()
{
    const QString text = m_memo->toPlainText();
    if (m_maxLength > 0 && text.size() > m_maxLength) {
        refuseLonger(int(text.size()));
        return;
    }
    Db::DataSet *dataSet = m_grid->dataSet();
    if (!dataSet || m_field < 0)
        return;
    // m_accepted changes only when setText does not throw. After a refused text, a later overlong
    // edit is rolled back to the last text the record took.
    if (runGuarded(this, [&] { dataSet->setText(m_field, text); }))
        m_accepted = text;
}

// A text field takes no more than its size: what would not fit is not typed.
void TdlgFormEditor::refuseLonger(int typedLength)
{
    // Without the blocker, restoring the text would re-enter textEdited.
    const QSignalBlocker blocker(m_memo);
    // The cursor moves back by the surplus. For example, with 10 accepted characters, 12 typed and
    // the cursor at 8, it lands at 8 - 2 = 6, where the insertion began; qBound keeps it within
    // 0..10.
    const int cursor = m_memo->textCursor().position() - (typedLength - int(m_accepted.size()));
    m_memo->setPlainText(m_accepted);
    QTextCursor back = m_memo->textCursor();
    back.setPosition(qBound(0, cursor, int(m_accepted.size())));
    m_memo->setTextCursor(back);
}

void TdlgFormEditor::updateOk()
{
    Db::DataSet *dataSet = m_grid->dataSet();
    m_ok->setEnabled(dataSet && dataSet->isEditing());
}

void TdlgFormEditor::DataSetPost1Execute()
{
    // The post runs only in edit state, and its result is not checked: accept() follows either
    // way.
    if (Db::DataSet *dataSet = m_grid->dataSet(); dataSet && dataSet->isEditing())
        runGuarded(this, [dataSet] { dataSet->post(); });
    accept();
}

void EditBlob(Grid::DBGrid *grid, int column)
{
    // A stack object parented to the grid's window; exec blocks until the dialog closes.
    TdlgFormEditor editor(grid, column, grid->window());
    AdjustDropDownForm(&editor, currentCellOnScreen(grid), grid->screen());
    editor.exec();
}

void EditBlob(Grid::DBGrid *grid)
{
    EditBlob(grid, grid->currentColumn());
}

} // namespace Framework
