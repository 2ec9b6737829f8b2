#include "GridDelegate.h"

#include "ButtonEdit.h"
#include "DataSetModel.h"
#include "MemoDialog.h"

#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QDateEdit>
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

QStringList GridDelegate::lookupItems(int column) const
{
    const Db::Field *field = m_model->field(column);
    Db::DataSet *lookup = field ? field->lookup.dataSet : nullptr;
    if (!lookup || !lookup->isActive())
        return {};
    lookup->fetchAll();
    const int result = lookup->fieldIndex(field->lookup.resultField);
    QStringList items;
    for (int row = 0; result >= 0 && row < lookup->rowCount(); ++row)
        items.append(lookup->displayText(row, result));
    return items;
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const Grid::Column &column = m_model->column(index.column());
    const Db::Field *field = m_model->field(index.column());
    if (!field)
        return QStyledItemDelegate::createEditor(parent, option, index);
    if (!column.pickList.isEmpty())
        return createListEditor(parent, column.pickList);
    if (field->role == Db::Field::Role::Lookup)
        return createListEditor(parent, lookupItems(index.column()));
    if (column.editButton || field->kind == Db::FieldKind::Memo)
        return createButtonEditor(parent, index, !column.editButton);
    switch (field->kind) {
    case Db::FieldKind::Date: {
        auto *edit = new QDateEdit(parent);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        return edit;
    }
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
        combo->setCurrentIndex(combo->findText(text));
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        const QDate value = index.data(Grid::DataSetModel::ValueRole).toDate();
        date->setDate(value.isValid() ? value : QDate::currentDate());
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
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        text = combo->currentText();
    else if (auto *date = qobject_cast<QDateEdit *>(editor))
        text = date->date().toString(QStringLiteral("dd.MM.yyyy"));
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
