#include "GridDelegate.h"

#include "ButtonEdit.h"
#include "DataSetModel.h"
#include "DateLineEdit.h"
#include "MemoDialog.h"

#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace Grid::Internal {

GridDelegate::GridDelegate(const Grid::DataSetModel *model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

QWidget *GridDelegate::createListEditor(QWidget *parent, const QStringList &items) const
{
    auto *combo = new QComboBox(parent);
    combo->addItems(items);
    connect(combo, &QComboBox::activated, this, [this, combo] {
        auto *self = const_cast<GridDelegate *>(this);
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    return combo;
}

QWidget *GridDelegate::createButtonEditor(QWidget *parent, const QModelIndex &index,
                                          bool memo) const
{
    auto *editor = new ButtonEdit(parent);
    const QPersistentModelIndex cell(index);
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
    const QString pattern = scale > 0 ? QStringLiteral("-?[0-9 ]*([.,][0-9]{0,%1})?").arg(scale)
                                      : QStringLiteral("-?[0-9 ]*");
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

// One item per look-up row, carrying the row: two rows showing the same text stay two
// choices. A field that may stay empty offers an empty item first.
QWidget *GridDelegate::createLookupEditor(QWidget *parent, int column) const
{
    QWidget *editor = createListEditor(parent, {});
    auto *combo = static_cast<QComboBox *>(editor);
    const Db::Field *field = m_model->field(column); // a look-up field: never null here
    Db::DataSet *lookup = field->lookup.dataSet;
    if (!field->required)
        combo->addItem(QString(), -1);
    if (!lookup || !lookup->isActive())
        return editor;
    lookup->fetchAll();
    const int result = lookup->fieldIndex(field->lookup.resultField);
    for (int row = 0; result >= 0 && row < lookup->rowCount(); ++row)
        combo->addItem(lookup->displayText(row, result), row);
    return editor;
}

bool GridDelegate::isLookupCell(const QModelIndex &index) const
{
    const Db::Field *field = m_model->field(index.column());
    return field && field->role == Db::Field::Role::Lookup
           && m_model->column(index.column()).pickList.isEmpty();
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QWidget *editor = createCellEditor(parent, option, index);
    m_openEditor = editor;
    return editor;
}

void GridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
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
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QWidget *GridDelegate::createCellEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const Grid::Column &column = m_model->column(index.column());
    const Db::Field *field = m_model->field(index.column());
    if (!field)
        return QStyledItemDelegate::createEditor(parent, option, index);
    if (!column.pickList.isEmpty())
        return createListEditor(parent, column.pickList);
    if (field->role == Db::Field::Role::Lookup)
        return createLookupEditor(parent, index.column());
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
        if (field->kind == Db::FieldKind::Text && field->size > 0)
            edit->setMaxLength(field->size);
        return edit;
    }
    }
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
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
        if (combo->currentIndex() >= 0
            && row != index.data(Grid::DataSetModel::LookupRowRole))
            model->setData(index, row, Grid::DataSetModel::LookupRowRole);
        return;
    }
    if (combo)
        text = combo->currentText();
    else if (auto *button = qobject_cast<ButtonEdit *>(editor))
        text = button->text();
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        text = line->text();
    else
        return QStyledItemDelegate::setModelData(editor, model, index);
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}

} // namespace Grid::Internal
