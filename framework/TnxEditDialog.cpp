#include "TnxEditDialog.h"

#include "CalculatorEdit.h"
#include "FrameworkTexts.h"
#include "MessageBoxes.h"
#include "TnxDBGridEhCenter.h"

#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/grid/ColumnTitle.h"
#include "platform/grid/DataSetModel.h"
#include "platform/grid/DateLineEdit.h"
#include "platform/grid/DBGrid.h"
#include "platform/grid/LengthLimit.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace Framework {

namespace {

constexpr int LabelWidth = 110;
constexpr int RowSpacing = 4;
constexpr int MinimumWidth = 520;

// A spin box whose text may be cleared: empty text is its lowest value, shown empty, which
// the dialog stores as NULL.
class NullableSpinBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &input, int &position) const override
    {
        if (input.trimmed().isEmpty())
            return QValidator::Acceptable;
        return QSpinBox::validate(input, position);
    }
    int valueFromText(const QString &text) const override
    {
        return text.trimmed().isEmpty() ? minimum() : QSpinBox::valueFromText(text);
    }
};

bool isNumber(Db::FieldKind kind)
{
    return kind == Db::FieldKind::SmallInt || kind == Db::FieldKind::Integer
           || kind == Db::FieldKind::Float || kind == Db::FieldKind::Numeric;
}

// The name the record form shows as a number editor's tooltip.
QString fieldClassName(const Db::Field &field)
{
    switch (field.kind) {
    case Db::FieldKind::SmallInt: return QStringLiteral("TSmallintField");
    case Db::FieldKind::Integer: return QStringLiteral("TIntegerField");
    case Db::FieldKind::Float: return QStringLiteral("TFloatField");
    default: return QStringLiteral("TBCDField");
    }
}

// Shows an editor as the grid's cell is: a read-only one takes no typing, ticking or choosing,
// so the record never goes into edit from it.
void setEditorReadOnly(QWidget *editor, bool readOnly)
{
    if (auto *calculator = qobject_cast<CalculatorEdit *>(editor)) {
        calculator->lineEdit()->setReadOnly(readOnly);
        calculator->button()->setEnabled(!readOnly);
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(editor)) {
        spin->setReadOnly(readOnly);
        spin->setButtonSymbols(readOnly ? QAbstractSpinBox::NoButtons
                                        : QAbstractSpinBox::UpDownArrows);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setReadOnly(readOnly);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
        memo->setReadOnly(readOnly);
    } else if (editor) {
        editor->setEnabled(!readOnly); // check boxes and drop-down lists
    }
}

} // namespace

TnxEditDialog::TnxEditDialog(Grid::DBGrid *grid, QWidget *parent)
    : QDialog(parent)
    , m_grid(grid)
    , m_pages(new QTabWidget(this))
{
    setWindowTitle(Texts::editorCaption());
    setWindowFlag(Qt::Tool);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    auto *mainTab = new QWidget;
    mainTab->setLayout(new QGridLayout);
    m_pages->addTab(mainTab, Texts::mainTab());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    buildButtons();
    for (const int column : grid->columnOrder()) {
        if (grid->isColumnVisible(column))
            createEditor(column, tabFor(grid->model()->title(column).levels));
    }
    for (int tab = 0; tab < m_pages->count(); ++tab)
        static_cast<QGridLayout *>(m_pages->widget(tab)->layout())->setRowStretch(1000, 1);
    if (Db::DataSet *dataSet = grid->dataSet()) {
        // a row reached in the dialog was posted before the move: what is pending on it from
        // now on (an insert from the navigator) is the dialog's own
        connect(dataSet, &Db::DataSet::currentRowChanged, this, [this] {
            m_refused.clear();
            m_pendingBefore.clear();
            loadAll();
        });
        connect(dataSet, &Db::DataSet::rowDataChanged, this, &TnxEditDialog::loadAll);
        connect(dataSet, &Db::DataSet::stateChanged, this, [this](Db::DataSetState state) {
            if (state == Db::DataSetState::Browse)
                m_pendingBefore.clear(); // posted or cancelled: nothing of it to put back
            loadAll();
            updateButtons();
        });
    }
    rememberPending();
    loadAll();
    updateButtons();
    setMinimumWidth(MinimumWidth);
    resize(qMax(MinimumWidth, sizeHint().width()), sizeHint().height());
    setMinimumHeight(height());
}

// A dialog destroyed while shown hides itself and takes the focus from an editor: that end
// of typing must not reach the half-destroyed dialog.
TnxEditDialog::~TnxEditDialog()
{
    for (const Binding &binding : std::as_const(m_bindings)) {
        if (binding.typed)
            disconnect(binding.typed, nullptr, this, nullptr);
    }
}

void TnxEditDialog::buildButtons()
{
    auto *row = new QHBoxLayout;
    m_navigator = TnxDBGridEhCenter::createNavigator(m_grid, this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    row->addWidget(m_navigator);
    row->addStretch(1);
    m_ok = new QPushButton(Texts::ok(), this);
    m_ok->setToolTip(Texts::okHint());
    m_ok->setDefault(true);
    m_apply = new QPushButton(Texts::apply(), this);
    auto *cancel = new QPushButton(Texts::cancel(), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setToolTip(Texts::cancelHint());
    row->addWidget(m_ok);
    row->addWidget(m_apply);
    row->addWidget(cancel);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    connect(m_ok, &QPushButton::clicked, this, &TnxEditDialog::Button1Click);
    // DatasetPost1's own key: posts and stays
    auto *post = new QAction(this);
    post->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(post);
    connect(post, &QAction::triggered, this, &TnxEditDialog::applyChanges);
    connect(m_apply, &QPushButton::clicked, this, &TnxEditDialog::applyChanges);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// "Основные сведения" holds the columns without a group; each group has a tab of its own,
// even a group of that same name.
QWidget *TnxEditDialog::tabFor(const QStringList &levels)
{
    if (levels.size() < 2)
        return m_pages->widget(0);
    for (int tab = m_pages->count() - 1; tab >= 1; --tab) {
        if (m_pages->tabText(tab) == levels.first())
            return m_pages->widget(tab);
    }
    auto *page = new QWidget;
    page->setLayout(new QGridLayout);
    m_pages->addTab(page, levels.first());
    return page;
}

QWidget *TnxEditDialog::createEditor(int column, QWidget *tab)
{
    Db::DataSet *dataSet = m_grid->dataSet();
    const int field = dataSet ? dataSet->fieldIndex(m_grid->columns().at(column).fieldName) : -1;
    if (field < 0)
        return nullptr;
    const Db::Field &info = dataSet->field(field);
    QWidget *editor = nullptr;
    if (info.ownDisplayText) {
        // what the grid shows ("Есть" for a document), never the content
        auto *shown = new QLineEdit(tab);
        shown->setReadOnly(true);
        m_bindings.append({[shown, dataSet, field] {
            shown->setText(dataSet->displayText(dataSet->currentRow(), field));
        }});
        editor = shown;
    } else if (info.role == Db::Field::Role::Lookup) {
        editor = createLookupEditor(field, tab);
    } else if (info.kind == Db::FieldKind::Boolean) {
        auto *box = new QCheckBox(tab);
        m_bindings.append({[this, box, dataSet, field] {
            box->setChecked(dataSet->value(dataSet->currentRow(), field).toBool());
        }});
        connect(box, &QCheckBox::toggled, this, [this, dataSet, field](bool on) {
            write([=] { dataSet->setValue(field, on); });
        });
        editor = box;
    } else if (info.kind == Db::FieldKind::Memo || info.kind == Db::FieldKind::Blob) {
        auto *memo = new QPlainTextEdit(tab);
        memo->setTabChangesFocus(true); // Tab goes on to the next field, as in every editor
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_bindings.append({[memo, dataSet, field] {
            memo->setPlainText(dataSet->value(dataSet->currentRow(), field).toString());
        }});
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, dataSet, field] {
            write([=] { dataSet->setText(field, memo->toPlainText()); });
        });
        editor = memo;
    } else if (const Grid::Column &declared = m_grid->columns().at(column);
               declared.hasKeyList() && !declared.freeText) {
        editor = createKeyListEditor(column, field, tab);
    } else if (isNumber(info.kind)) {
        editor = createNumberEditor(column, field, tab);
    } else {
        editor = createTextEditor(field, tab);
    }
    if (!m_bindings.isEmpty() && !m_bindings.last().editor) {
        m_bindings.last().editor = editor;
        m_bindings.last().column = info.ownDisplayText ? -1 : column;
    }
    const Grid::ColumnTitle title = m_grid->model()->title(column);
    const QVariant titleFont = m_grid->model()->headerData(column, Qt::Horizontal, Qt::FontRole);
    const bool bold = info.required || (titleFont.isValid() && titleFont.value<QFont>().bold());
    addRow(tab, Texts::labelText().arg(title.leaf()), bold, editor);
    if (column == m_grid->currentColumn())
        m_focusEditor = editor;
    return editor;
}

QWidget *TnxEditDialog::createLookupEditor(int field, QWidget *tab)
{
    Db::DataSet *dataSet = m_grid->dataSet();
    const Db::LookupSpec &lookup = dataSet->field(field).lookup;
    // the items carry their look-up rows: namesakes stay two choices
    auto *box = new QComboBox(tab);
    if (!dataSet->field(field).required)
        box->addItem(QString(), -1);
    if (Db::DataSet *list = lookup.dataSet; list && list->isActive()) {
        list->fetchAll();
        const int result = list->fieldIndex(lookup.resultField);
        for (int row = 0; result >= 0 && row < list->rowCount(); ++row)
            box->addItem(list->displayText(row, result), row);
    }
    m_bindings.append({[box, dataSet, field] {
        box->setCurrentIndex(box->findData(dataSet->lookupRow(dataSet->currentRow(), field)));
    }});
    connect(box, &QComboBox::activated, this, [this, box, dataSet, field] {
        const int row = box->currentData().toInt();
        write([=] { dataSet->setLookupRow(field, row); });
    });
    return box;
}

// The column's values to choose from, and nothing else (the pick texts shown, the keys
// stored).
QWidget *TnxEditDialog::createKeyListEditor(int column, int field, QWidget *tab)
{
    Db::DataSet *dataSet = m_grid->dataSet();
    const Grid::Column &declared = m_grid->columns().at(column);
    auto *box = new QComboBox(tab);
    if (!dataSet->field(field).required)
        box->addItem(QString(), QString());
    for (qsizetype i = 0; i < declared.keyList.size(); ++i)
        box->addItem(declared.pickList.at(i), declared.keyList.at(i));
    m_bindings.append({[box, dataSet, field] {
        box->setCurrentIndex(
            box->findData(dataSet->value(dataSet->currentRow(), field).toString()));
    }});
    connect(box, &QComboBox::activated, this, [this, box, dataSet, field] {
        write([=] { dataSet->setText(field, box->currentData().toString()); });
    });
    return box;
}

QWidget *TnxEditDialog::createNumberEditor(int column, int field, QWidget *tab)
{
    Db::DataSet *dataSet = m_grid->dataSet();
    const Db::Field &info = dataSet->field(field);
    if (m_grid->columns().at(column).hasKeyList())
        return createKeyListEditor(column, field, tab);
    if (info.kind == Db::FieldKind::SmallInt || info.kind == Db::FieldKind::Integer) {
        // the lowest value stands for NULL and shows empty; clearing the text reaches it
        auto *spin = new NullableSpinBox(tab);
        spin->setRange(info.kind == Db::FieldKind::SmallInt ? -32769 : INT_MIN,
                       info.kind == Db::FieldKind::SmallInt ? 32767 : INT_MAX);
        spin->setSpecialValueText(QStringLiteral(" "));
        spin->setToolTip(fieldClassName(info));
        m_bindings.append({[spin, dataSet, field] {
            const QVariant value = dataSet->value(dataSet->currentRow(), field);
            spin->setValue(value.isNull() ? spin->minimum() : value.toInt());
        }});
        connect(spin, &QSpinBox::valueChanged, this, [this, spin, dataSet, field](int value) {
            const QVariant stored = value == spin->minimum() ? QVariant() : QVariant(value);
            write([=] { dataSet->setValue(field, stored); });
        });
        return spin;
    }
    auto *edit = new CalculatorEdit(info.kind == Db::FieldKind::Float ? -1 : info.scale, tab);
    edit->setToolTip(fieldClassName(info));
    bindLineEdit(edit->lineEdit(), field);
    connect(edit, &CalculatorEdit::textEdited, this,
            [this, edit, field] { textTyped(edit->lineEdit(), field); });
    return edit;
}

QWidget *TnxEditDialog::createTextEditor(int field, QWidget *tab)
{
    Db::DataSet *dataSet = m_grid->dataSet();
    // an empty date is no date; a half-typed one waits like any typed text
    const bool date = dataSet->field(field).kind == Db::FieldKind::Date;
    QLineEdit *edit = date ? new Grid::DateLineEdit(tab) : new QLineEdit(tab);
    if (const Db::Field &info = dataSet->field(field);
        info.kind == Db::FieldKind::Text && info.size > 0) {
        Grid::LengthLimit::attach(edit, info.size,
                                  [this](const QString &note) { m_grid->note(note); });
    }
    bindLineEdit(edit, field);
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field] { textTyped(edit, field); });
    return edit;
}

void TnxEditDialog::bindLineEdit(QLineEdit *edit, int field)
{
    Db::DataSet *dataSet = m_grid->dataSet();
    auto load = [edit, dataSet, field] {
        const QVariant value = dataSet->value(dataSet->currentRow(), field);
        edit->setText(dataSet->field(field).editText(value));
    };
    m_bindings.append({load, edit, field});
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { commitTyped(edit); });
}

// A text the field cannot take yet ("-" of a number, half a time) waits for the end of the
// typing, kept as typed; the record is in edit state all the same.
void TnxEditDialog::textTyped(QLineEdit *edit, int field)
{
    Db::DataSet *dataSet = m_grid->dataSet();
    if (m_loading || !dataSet)
        return;
    try {
        dataSet->setText(field, edit->text());
        m_refused.remove(edit);
    } catch (const std::exception &) {
        // a text the field cannot take yet; or the master's pending change, posted before
        // this row starts, was refused (said when the dialog posts)
        m_refused.insert(edit);
        if (!dataSet->isEditing())
            runGuarded(this, [dataSet] { dataSet->edit(); });
    }
}

// The message of a refused text moves the focus: the editors left meanwhile wait for the
// next commit instead of answering with messages of their own.
bool TnxEditDialog::commitTyped(QLineEdit *only)
{
    Db::DataSet *dataSet = m_grid->dataSet();
    if (m_committing || m_closing || !dataSet)
        return false;
    // leaving a refused text for "Отмена" abandons it rather than asking about it
    if (only && QApplication::focusWidget() == findChild<QPushButton *>(QStringLiteral("cancelButton")))
        return false;
    const QScopedValueRollback<bool> committing(m_committing, true);
    for (const Binding &binding : std::as_const(m_bindings)) {
        QLineEdit *edit = binding.typed;
        if (!edit || !m_refused.contains(edit) || (only && edit != only))
            continue;
        if (!runGuarded(this, [&] { dataSet->setText(binding.field, edit->text()); })) {
            edit->setFocus();
            return false;
        }
        m_refused.remove(edit);
    }
    return true;
}

void TnxEditDialog::addRow(QWidget *tab, const QString &label, bool bold, QWidget *editor)
{
    auto *grid = static_cast<QGridLayout *>(tab->layout());
    grid->setVerticalSpacing(RowSpacing);
    grid->setColumnStretch(1, 1);
    auto *text = new QLabel(label, tab);
    text->setWordWrap(true);
    text->setFixedWidth(LabelWidth);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont labelFont = text->font();
    labelFont.setBold(bold);
    text->setFont(labelFont);
    text->setBuddy(editor);
    const int row = grid->rowCount();
    grid->addWidget(text, row, 0);
    grid->addWidget(editor, row, 1);
}

// The editors change the grid's record directly; a refused value is reported and the
// editors show the record again.
void TnxEditDialog::write(const std::function<void()> &change)
{
    if (m_loading)
        return;
    if (!runGuarded(this, change))
        loadAll();
}

void TnxEditDialog::loadAll()
{
    Db::DataSet *dataSet = m_grid->dataSet();
    if (m_loading || !dataSet)
        return;
    const bool hasRow = dataSet->currentRow() >= 0;
    const QString caption = m_grid->recordCaption(dataSet->currentRow());
    setWindowTitle(caption.isEmpty() ? Texts::editorCaption() : caption);
    m_loading = true;
    for (const Binding &binding : std::as_const(m_bindings)) {
        if (hasRow && !m_refused.contains(binding.typed))
            binding.load();
        setEditorReadOnly(binding.editor, !hasRow || !isCellEditable(binding.column));
    }
    m_loading = false;
}

// The grid's cell says it: the column, the field and the row (a key on a posted row).
bool TnxEditDialog::isCellEditable(int column) const
{
    const Grid::DataSetModel *model = m_grid->model();
    Db::DataSet *dataSet = m_grid->dataSet();
    if (column < 0 || !dataSet)
        return false;
    const QModelIndex cell = model->index(model->modelRow(dataSet->currentRow()), column);
    return model->flags(cell).testAnyFlags(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
}

void TnxEditDialog::rememberPending()
{
    m_pendingBefore.clear();
    Db::DataSet *dataSet = m_grid->dataSet();
    if (!dataSet || !dataSet->isEditing())
        return;
    for (int field = 0; field < dataSet->fieldCount(); ++field)
        m_pendingBefore.append(dataSet->peekValue(dataSet->currentRow(), field));
}

// A change begun in the dialog is cancelled; one pending before it opened gets back the
// values it had then.
void TnxEditDialog::putBack()
{
    Db::DataSet *dataSet = m_grid->dataSet();
    if (!dataSet || !dataSet->isEditing())
        return;
    if (m_pendingBefore.isEmpty()) {
        dataSet->cancel();
        return;
    }
    const QVariantList before = m_pendingBefore;
    for (int field = 0; field < dataSet->fieldCount() && field < before.size(); ++field) {
        if (dataSet->field(field).role != Db::Field::Role::Data
            || dataSet->peekValue(dataSet->currentRow(), field) == before.at(field))
            continue;
        runGuarded(this, [&] { dataSet->setValue(field, before.at(field)); });
    }
}

void TnxEditDialog::reject()
{
    m_closing = true;
    m_refused.clear();
    putBack();
    QDialog::reject();
}

void TnxEditDialog::updateButtons()
{
    Db::DataSet *dataSet = m_grid->dataSet();
    const bool editing = dataSet && dataSet->isEditing();
    m_ok->setEnabled(editing);
    m_apply->setEnabled(editing);
}

bool TnxEditDialog::applyChanges()
{
    Db::DataSet *dataSet = m_grid->dataSet();
    return commitTyped() && dataSet && runGuarded(this, [dataSet] { dataSet->post(); });
}

// A refused post closes the dialog all the same, the record staying in edit state in the
// grid; a typed value the record refuses keeps it open with the text.
void TnxEditDialog::Button1Click()
{
    if (!commitTyped())
        return;
    applyChanges();
    accept();
}

void TnxEditDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_focusEditor)
        return;
    for (QWidget *page = m_focusEditor->parentWidget(); page; page = page->parentWidget()) {
        if (const int tab = m_pages->indexOf(page); tab >= 0) {
            m_pages->setCurrentIndex(tab);
            break;
        }
    }
    m_focusEditor->setFocus();
}

void ShowEditDialog(Grid::DBGrid *grid)
{
    TnxEditDialog dialog(grid, grid->window());
    dialog.exec();
}

} // namespace Framework
