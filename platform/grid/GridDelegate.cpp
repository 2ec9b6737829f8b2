/*
 * Builds, fills and reads back the in-place editors of a grid over a dataset model. createEditor
 * hands off to createCellEditor, which picks an editor from the column's settings and the field's
 * role and kind. setEditorData loads the cell's edit-role text into that editor; for look-up cells
 * it loads the look-up row instead. setModelData writes back only a changed value. Pick-list and
 * look-up editors emit dropDownOpening before their list opens, so a handler can change the
 * column's lists, and then reload from the column. The editor opened last is kept in m_openEditor
 * so commitOpenEditor can finish it from outside, and initStyleOption tints the dataset's current
 * row.
 */
#include "GridDelegate.h"

#include "ButtonEdit.h"
#include "DataSetModel.h"
#include "DateLineEdit.h"
#include "LengthLimit.h"
#include "MemoDialog.h"
#include "PickListEdit.h"

#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

namespace Grid::Internal {

namespace {

// A look-up editor's list as a table of the declared fields, as wide as they are.
void showAsTable(QComboBox *combo, const QList<DropDownColumn> &shown, const QStringList &titles,
                 bool titled)
{
    // A table view installed by an earlier fill is reused, so the refill on every drop-down keeps
    // the view; only the first call creates and configures it.
    auto *table = qobject_cast<QTableView *>(combo->view());
    if (!table) {
        table = new QTableView;
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setWordWrap(false);
        table->verticalHeader()->hide();
        combo->setView(table); // the combo box owns it
    }
    table->horizontalHeader()->setVisible(titled);
    // The minimum popup width is the frame on both sides plus the vertical scroll bar plus each
    // column's declared width: a frame of 1, a bar of 16 and columns of 80 and 120 give 218.
    int width = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
    for (int i = 0; i < shown.size(); ++i) {
        // The titles go to the combo box's current model, so this must run after setModel has
        // installed the new one; a missing title becomes an empty string.
        combo->model()->setHeaderData(i, Qt::Horizontal, titles.value(i));
        table->setColumnWidth(i, shown[i].width);
        width += shown[i].width;
    }
    table->setMinimumWidth(width);
}

} // namespace

GridDelegate::GridDelegate(const Grid::DataSetModel *model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const Db::DataSet *data = m_model->dataSet();
    // Only the view row mapped from the dataset's current row is restyled; with no dataset, or a
    // current row of -1, every cell keeps the base style.
    if (!data || data->currentRow() < 0 || m_model->modelRow(data->currentRow()) != index.row())
        return;
    QPalette &palette = option->palette;
    const QColor mark = palette.color(QPalette::Active, QPalette::Highlight);
    // The tint blends into the cell's own background when it has one, and into the palette's base
    // colour otherwise.
    const QColor under = option->backgroundBrush.style() != Qt::NoBrush
                             ? option->backgroundBrush.color()
                             : palette.color(QPalette::Active, QPalette::Base);
    // Thirty percent highlight over seventy percent background: a white base (1, 1, 1) and a
    // highlight of (0, 0.47, 0.84) give (0.7, 0.841, 0.952).
    constexpr qreal share = 0.3;
    option->backgroundBrush = QColor::fromRgbF(
        float(under.redF() * (1 - share) + mark.redF() * share),
        float(under.greenF() * (1 - share) + mark.greenF() * share),
        float(under.blueF() * (1 - share) + mark.blueF() * share));
    // palette refers to option->palette, so copying the active highlight colours into the inactive
    // group changes this cell's option directly; it keeps the selection the same colour after the
    // focus leaves.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
}

void GridDelegate::chosen(QWidget *editor) const
{
    // The signals are non-const while this method must be const, because it is called from lambdas
    // captured in const editor factories.
    auto *self = const_cast<GridDelegate *>(this);
    // Committing comes before closing so the chosen value reaches the model before the view ends
    // the edit.
    emit self->commitData(editor);
    emit self->closeEditor(editor);
}

// A pick list limited to itself when a key list stands behind it (unless the column takes
// free text); the column's handler may fill it each time it drops down.
QWidget *GridDelegate::createPickListEditor(QWidget *parent, const QModelIndex &index) const
{
    const Grid::Column &column = m_model->column(index.column());
    auto *editor = new PickListEdit(!column.hasKeyList() || column.freeText, column.editButton,
                                    parent);
    editor->setShortcut(column.editButtonShortcut);
    editor->setItems(column.pickList);
    // A persistent index follows the cell if rows move before the lambdas run, and turns invalid
    // if its row goes, which the lambdas check.
    const QPersistentModelIndex cell(index);
    connect(editor, &PickListEdit::itemChosen, this, [this, editor] { chosen(editor); });
    connect(editor->combo(), &DropDownCombo::aboutToDropDown, this, [this, editor, cell] {
        // The signal goes first, so a handler can rewrite the column's pickList; the items are
        // then reloaded from the column.
        emit const_cast<GridDelegate *>(this)->dropDownOpening(cell);
        if (cell.isValid())
            editor->setItems(m_model->column(cell.column()).pickList);
    });
    connect(editor, &PickListEdit::buttonClicked, this,
            [this, editor, cell] { editorButtonClicked(editor, cell); });
    return editor;
}

// The handler of an edit button (the field editor) works on the record: it gets what was
// typed first, and the open editor shows what the handler left.
void GridDelegate::editorButtonClicked(QWidget *editor, const QPersistentModelIndex &cell) const
{
    auto *self = const_cast<GridDelegate *>(this);
    emit self->commitData(editor);
    // The editButtonClicked handler may close or delete the editor, so the editor is reloaded only
    // if it still exists.
    const QPointer<QWidget> alive(editor);
    emit self->editButtonClicked(cell);
    if (alive && cell.isValid())
        setEditorData(alive, cell);
}

QWidget *GridDelegate::createButtonEditor(QWidget *parent, const QModelIndex &index,
                                          bool memo) const
{
    auto *editor = new ButtonEdit(parent);
    const QPersistentModelIndex cell(index);
    // Without memo the button only reports the cell. With memo it opens a modal MemoDialog over
    // the editor's window, holding the editor's text; only an accepted dialog replaces that text,
    // and setModelData stores it later.
    connect(editor, &ButtonEdit::buttonClicked, this, [this, editor, cell, memo] {
        if (!memo) {
            emit const_cast<GridDelegate *>(this)->editButtonClicked(cell);
            return;
        }
        const QString title = m_model->title(cell.column()).joined();
        MemoDialog dialog(title, editor->text(), editor->window());
        if (dialog.exec() == QDialog::Accepted)
            editor->setText(dialog.text());
    });
    return editor;
}

QWidget *GridDelegate::createNumberEditor(QWidget *parent, int scale) const
{
    auto *edit = new QLineEdit(parent);
    // The pattern allows an optional minus, then digits and spaces, then, when scale > 0, a point
    // or comma with at most scale decimals. With scale 2, "-1 234,56" is accepted and a third
    // decimal is refused.
    const QString pattern = scale > 0 ? QStringLiteral("-?[0-9 ]*([.,][0-9]{0,%1})?").arg(scale)
                                      : QStringLiteral("-?[0-9 ]*");
    // The validator is parented to the line edit, so it is deleted with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

// One item per look-up row, carrying the row: two rows showing the same text stay two
// choices. A field that may stay empty offers an empty item first. With drop-down columns
// the list is a table of those fields, titled when the column says so; the first of them
// is what the closed editor shows and what typing locates.
QWidget *GridDelegate::createLookupEditor(QWidget *parent, const QModelIndex &index) const
{
    auto *combo = new DropDownCombo(parent);
    fillLookupEditor(combo, index.column());
    const QPersistentModelIndex cell(index);
    // activated fires only when the user picks an item, and the choice is committed and the editor
    // closed at once.
    connect(combo, &QComboBox::activated, this, [this, combo] { chosen(combo); });
    connect(combo, &DropDownCombo::aboutToDropDown, this, [this, combo, cell] {
        emit const_cast<GridDelegate *>(this)->dropDownOpening(cell);
        if (!cell.isValid())
            return;
        // The chosen look-up row is kept across the refill and selected again afterwards; findData
        // gives -1 if that row is gone, which leaves nothing selected.
        const QVariant row = combo->currentData();
        // Signals are blocked so that rebuilding the model and restoring the index fire no
        // selection signals.
        const QSignalBlocker blocker(combo);
        fillLookupEditor(combo, cell.column());
        combo->setCurrentIndex(combo->findData(row));
    });
    return combo;
}

void GridDelegate::fillLookupEditor(QComboBox *combo, int column) const
{
    const Db::Field *field = m_model->field(column); // a look-up field: never null here
    const Grid::Column &declared = m_model->column(column);
    QList<DropDownColumn> shown = declared.dropDownColumns;
    if (shown.isEmpty())
        shown.append({field->lookup.resultField, QString(), 0});
    auto *items = new QStandardItemModel(0, int(shown.size()), combo);
    auto addRow = [items](const QStringList &texts, int row) {
        QList<QStandardItem *> cells;
        for (const QString &text : texts)
            cells.append(new QStandardItem(text));
        // The look-up row is stored in the first cell's UserRole, which currentData and findData
        // read because the model column is set to 0.
        cells.first()->setData(row, Qt::UserRole);
        items->appendRow(cells);
    };
    if (!field->required)
        addRow(QStringList(shown.size(), QString()), -1);
    Db::DataSet *lookup = field->lookup.dataSet;
    QList<int> fields;
    for (const DropDownColumn &part : std::as_const(shown))
        fields.append(lookup ? lookup->fieldIndex(part.fieldName) : -1);
    if (lookup && lookup->isActive()) {
        lookup->fetchAll();
        // The rows are fetched before rowCount is read; each row adds one item, even when its
        // texts repeat another row's.
        for (int row = 0; fields.first() >= 0 && row < lookup->rowCount(); ++row) {
            QStringList texts;
            for (const int f : std::as_const(fields))
                texts.append(lookup->displayText(row, f));
            addRow(texts, row);
        }
    }
    combo->setModel(items); // a model the combo box owned goes with it
    combo->setModelColumn(0);
    // Without declared drop-down columns the list stays the combo box's plain list.
    if (declared.dropDownColumns.isEmpty())
        return;
    QStringList titles;
    for (int i = 0; i < shown.size(); ++i) {
        // A title is the declared one, else the look-up field's display label, else the raw field
        // name; fields[i] >= 0 only when lookup is non-null.
        titles.append(!shown[i].title.isEmpty() ? shown[i].title
                      : fields[i] >= 0          ? lookup->field(fields[i]).displayLabel()
                                                : shown[i].fieldName);
    }
    showAsTable(combo, shown, titles, declared.dropDownTitles);
}

bool GridDelegate::isLookupCell(const QModelIndex &index) const
{
    const Db::Field *field = m_model->field(index.column());
    // A pick list takes precedence over the look-up role, in the same order createCellEditor uses,
    // so such a cell is read and written as text.
    return field && field->role == Db::Field::Role::Lookup
           && m_model->column(index.column()).pickList.isEmpty();
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QWidget *editor = createCellEditor(parent, option, index);
    // m_openEditor is mutable because createEditor is const, and as a QPointer it turns null if
    // the editor is deleted elsewhere.
    m_openEditor = editor;
    return editor;
}

void GridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Only the tracked editor clears the pointer, so destroying an older editor leaves a newer one
    // tracked.
    if (editor == m_openEditor)
        m_openEditor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridDelegate::commitOpenEditor()
{
    QWidget *editor = m_openEditor;
    if (!editor)
        return;
    // the view that holds the editor answers; the other one does not know it
    emit commitData(editor);
    // NoHint closes the editor without moving to another cell.
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QWidget *GridDelegate::createCellEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const Grid::Column &column = m_model->column(index.column());
    const Db::Field *field = m_model->field(index.column());
    // Columns without a field get Qt's default editor. Otherwise the order is: pick list, look-up,
    // edit button or memo, then the field kind.
    if (!field)
        return QStyledItemDelegate::createEditor(parent, option, index);
    if (!column.pickList.isEmpty())
        return createPickListEditor(parent, index);
    if (field->role == Db::Field::Role::Lookup)
        return createLookupEditor(parent, index);
    if (column.editButton || field->kind == Db::FieldKind::Memo)
        return createButtonEditor(parent, index, !column.editButton);
    switch (field->kind) {
    case Db::FieldKind::Date:
        return new DateLineEdit(parent);
    case Db::FieldKind::SmallInt:
    case Db::FieldKind::Integer:
    case Db::FieldKind::BigInt:
        return createNumberEditor(parent, 0);
    case Db::FieldKind::Numeric:
        return createNumberEditor(parent, field->scale);
    default: {
        auto *edit = new QLineEdit(parent);
        // Only text fields with a positive size get a length limit; keys it refuses are reported
        // through noteRequested.
        if (field->kind == Db::FieldKind::Text && field->size > 0) {
            auto *self = const_cast<GridDelegate *>(this);
            LengthLimit::attach(edit, field->size,
                                [self](const QString &note) { emit self->noteRequested(note); });
        }
        return edit;
    }
    }
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *pick = qobject_cast<PickListEdit *>(editor)) {
        pick->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (isLookupCell(index))
            combo->setCurrentIndex(
                combo->findData(index.data(Grid::DataSetModel::LookupRowRole).toInt()));
        else
            combo->setCurrentIndex(combo->findText(text));
    } else if (auto *button = qobject_cast<ButtonEdit *>(editor)) {
        button->setText(text);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(text);
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                const QModelIndex &index) const
{
    QString text;
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (combo && isLookupCell(index)) {
        const QVariant row = combo->currentData();
        // The row is written only if an item is selected and it differs from the cell's row: a
        // selected row of 5 over a cell whose row is 5 writes nothing.
        if (combo->currentIndex() >= 0
            && row != index.data(Grid::DataSetModel::LookupRowRole))
            model->setData(index, row, Grid::DataSetModel::LookupRowRole);
        return;
    }
    if (auto *pick = qobject_cast<PickListEdit *>(editor))
        text = pick->text();
    else if (combo)
        text = combo->currentText();
    else if (auto *button = qobject_cast<ButtonEdit *>(editor))
        text = button->text();
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        text = line->text();
    else
        return QStyledItemDelegate::setModelData(editor, model, index);
    // Closing an editor without changes leaves the model untouched.
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}

} // namespace Grid::Internal
