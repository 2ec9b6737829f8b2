/*
 * Builds the designer's side panel and keeps it in step with a private copy of the report
 * template. The fill methods copy the template into the widgets with m_filling set, so the signals
 * those writes raise are ignored. User edits go through editBand, editDataSet, variablesEdited or
 * the command methods, which change a copy; emitChange stores the copy and emits changed only when
 * it differs. The band list shows bands in print order, while each item keeps the band's index in
 * storage order, so rows and indices must be mapped through indexRole or printOrder.
 */
#include "DesignPanel.h"

#include "PageDesigner.h"
#include "ReportUiTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Rpt {

namespace {

// The type combo and the add menu rely on CrossTab being the last enumerator, so that a combo
// index equals the enum value; a type declared after it would not be offered.
constexpr int bandTypeCount = int(BandType::CrossTab) + 1;
// Average must stay the last Aggregate enumerator for the same reason: the aggregate combo's index
// is cast straight to Aggregate.
constexpr int aggregateCount = int(Aggregate::Average) + 1;
// Role of a band-list item that holds the band's index in m_template.bands, since list rows follow
// print order instead.
constexpr int indexRole = Qt::UserRole;

// Writes only on a real difference, so refilling a field the user is typing in leaves its cursor
// alone.
void setText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void setText(QComboBox *box, const QString &text)
{
    if (box->currentText() != text)
        box->setCurrentText(text);
}

// Rebuilds the items only when the list differs, because clearing on every refill would disturb
// the text being typed in an editable box; then selects the wanted text, which an editable box
// shows even when it is not among the items.
void setItems(QComboBox *box, const QStringList &items, const QString &current)
{
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown.append(box->itemText(i));
    if (shown != items) {
        box->clear();
        box->addItems(items);
    }
    setText(box, current);
}

QToolButton *toolButton(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// A name not yet used in the list: the pattern with the first free number.
template <typename T>
QString freeName(const QList<T> &items, const QString &pattern)
{
    // Counts up from 1 and returns the first candidate that no item's name matches, ignoring case:
    // with items "Band1" and "band2" and the pattern "Band%1" it returns "Band3".
    for (int number = 1;; ++number) {
        const QString candidate = pattern.arg(number);
        if (std::none_of(items.begin(), items.end(), [&](const T &item) {
                return item.name.compare(candidate, Qt::CaseInsensitive) == 0;
            }))
            return candidate;
    }
}

} // namespace

// The fields of a cross table, shown for a cross table only.
struct DesignPanel::CrossTabFields
{
    QLineEdit *rowKey;
    QLineEdit *rowTitle;
    QLineEdit *columnKey;
    QLineEdit *columnTitle;
    QLineEdit *cell;
    QComboBox *aggregate;
    QLineEdit *format;
    QLineEdit *corner;
    QCheckBox *rowTotals;
    QCheckBox *columnTotals;
    QCheckBox *grandTotal;

    // Every cross-table widget, so their form rows can be shown or hidden together; it must list
    // each field above.
    QList<QWidget *> widgets() const
    {
        return {rowKey, rowTitle,  columnKey,    columnTitle, cell,      aggregate,
                format, corner,    rowTotals,    columnTotals, grandTotal};
    }
};

DesignPanel::~DesignPanel() = default;

DesignPanel::DesignPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Rpt.Designer.Panel"));
    auto *tabs = new QTabWidget(this);
    tabs->addTab(createBandsPage(), UiTexts::bandsTab());
    tabs->addTab(createDataPage(), UiTexts::dataTab());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
}

QWidget *DesignPanel::createBandsPage()
{
    auto *page = new QWidget(this);
    m_bands = new QListWidget(page);
    m_bands->setObjectName(QStringLiteral("Rpt.Designer.BandList"));
    m_addBand = toolButton(UiTexts::add(), page);
    m_addBand->setPopupMode(QToolButton::InstantPopup);
    auto *types = new QMenu(m_addBand);
    // Adds one menu action per band type, and each action adds a band of that type through
    // addBand.
    for (int type = 0; type < bandTypeCount; ++type) {
        types->addAction(UiTexts::bandTypeTitle(type), this,
                         [this, type] { addBand(BandType(type)); });
    }
    m_addBand->setMenu(types);
    m_removeBand = toolButton(UiTexts::remove(), page);
    m_upBand = toolButton(UiTexts::moveUp(), page);
    m_downBand = toolButton(UiTexts::moveDown(), page);
    connect(m_removeBand, &QToolButton::clicked, this, &DesignPanel::removeBand);
    connect(m_upBand, &QToolButton::clicked, this, [this] { moveBand(-1); });
    connect(m_downBand, &QToolButton::clicked, this, [this] { moveBand(1); });
    auto *buttons = new QHBoxLayout;
    for (QToolButton *button : {m_addBand, m_removeBand, m_upBand, m_downBand})
        buttons->addWidget(button);
    buttons->addStretch(1);

    m_type = new QComboBox(page);
    for (int type = 0; type < bandTypeCount; ++type)
        m_type->addItem(UiTexts::bandTypeTitle(type));
    m_name = new QLineEdit(page);
    m_dataSet = new QComboBox(page);
    m_dataSet->setEditable(true);
    m_condition = new QLineEdit(page);
    m_group = new QComboBox(page);
    m_group->setEditable(true);
    m_newPage = new QCheckBox(UiTexts::startNewPage(), page);
    auto *form = new QFormLayout;
    form->addRow(UiTexts::bandType(), m_type);
    form->addRow(UiTexts::name(), m_name);
    form->addRow(UiTexts::dataSet(), m_dataSet);
    form->addRow(UiTexts::condition(), m_condition);
    form->addRow(UiTexts::group(), m_group);
    form->addRow(QString(), m_newPage);
    m_bandForm = form;
    createCrossTabFields(page, form);

    // Row changes made by fillBandList run with m_filling set and are ignored; only a user's
    // selection refills the form and reports the new band index.
    connect(m_bands, &QListWidget::currentRowChanged, this, [this] {
        if (m_filling)
            return;
        fillBandForm();
        emit currentBandChanged(currentBand());
    });
    // activated fires only for the user's choice, so setCurrentIndex in fillBandForm does not
    // cause an edit. The type has no key, so each change is an edit of its own.
    connect(m_type, &QComboBox::activated, this, [this](int type) {
        editBand([type](Band &band) { band.type = BandType(type); }, {});
    });
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        editBand([&](Band &band) { band.name = text; }, QStringLiteral("name"));
    });
    // currentTextChanged also fires when setItems refills the combo; editBand drops those calls
    // because m_filling is set then.
    connect(m_dataSet, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        editBand([&](Band &band) { band.dataSet = text; }, QStringLiteral("dataset"));
    });
    connect(m_condition, &QLineEdit::textEdited, this, [this](const QString &text) {
        editBand([&](Band &band) { band.condition = text; }, QStringLiteral("condition"));
    });
    connect(m_group, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        editBand([&](Band &band) { band.group = text; }, QStringLiteral("group"));
    });
    // toggled also fires on setChecked during a refill, which the m_filling check in editBand
    // covers.
    connect(m_newPage, &QCheckBox::toggled, this, [this](bool on) {
        editBand([on](Band &band) { band.startNewPage = on; }, {});
    });

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_bands, 1);
    layout->addLayout(buttons);
    layout->addLayout(form);
    return page;
}

void DesignPanel::createCrossTabFields(QWidget *page, QFormLayout *form)
{
    auto lineEdit = [page](const char *name) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("Rpt.Designer.CrossTab.") + QLatin1String(name));
        return edit;
    };
    auto checkBox = [page](const QString &text, const char *name) {
        auto *box = new QCheckBox(text, page);
        box->setObjectName(QStringLiteral("Rpt.Designer.CrossTab.") + QLatin1String(name));
        return box;
    };
    // The initializer follows the struct's member order, so the combo box created here lands in
    // aggregate; reordering either side breaks the pairing.
    m_crossTab.reset(new CrossTabFields{
        lineEdit("rowKey"), lineEdit("rowTitle"), lineEdit("columnKey"),
        lineEdit("columnTitle"), lineEdit("cell"), new QComboBox(page), lineEdit("format"),
        lineEdit("corner"), checkBox(UiTexts::rowTotals(), "rowTotals"),
        checkBox(UiTexts::columnTotals(), "columnTotals"),
        checkBox(UiTexts::grandTotal(), "grandTotal")});
    CrossTabFields &fields = *m_crossTab;
    fields.aggregate->setObjectName(QStringLiteral("Rpt.Designer.CrossTab.aggregate"));
    for (int aggregate = 0; aggregate < aggregateCount; ++aggregate)
        fields.aggregate->addItem(UiTexts::aggregateTitle(aggregate));
    const std::pair<QString, QWidget *> rows[] = {
        {UiTexts::rowKey(), fields.rowKey},         {UiTexts::rowTitle(), fields.rowTitle},
        {UiTexts::columnKey(), fields.columnKey},   {UiTexts::columnTitle(), fields.columnTitle},
        {UiTexts::cellField(), fields.cell},        {UiTexts::aggregate(), fields.aggregate},
        {UiTexts::cellFormat(), fields.format},     {UiTexts::cornerText(), fields.corner},
        {QString(), fields.rowTotals},              {QString(), fields.columnTotals},
        {QString(), fields.grandTotal},
    };
    for (const auto &[label, widget] : rows)
        form->addRow(label, widget);

    // Each line edit is tied to the CrossTabSetup member it writes through a pointer to member, so
    // one loop connects all seven.
    const std::pair<QLineEdit *, QString CrossTabSetup::*> texts[] = {
        {fields.rowKey, &CrossTabSetup::rowKey},       {fields.rowTitle, &CrossTabSetup::rowTitle},
        {fields.columnKey, &CrossTabSetup::columnKey},
        {fields.columnTitle, &CrossTabSetup::columnTitle},
        {fields.cell, &CrossTabSetup::cell},           {fields.format, &CrossTabSetup::format},
        {fields.corner, &CrossTabSetup::corner},
    };
    for (const auto &[edit, member] : texts) {
        // The key comes from the object name, e.g. "crossTab.Rpt.Designer.CrossTab.rowKey", and
        // editBand prefixes the band, giving "band2.crossTab.Rpt.Designer.CrossTab.rowKey";
        // renaming an object changes the key.
        const QString key = QStringLiteral("crossTab.") + edit->objectName();
        connect(edit, &QLineEdit::textEdited, this, [this, member, key](const QString &text) {
            editBand([&](Band &band) { band.crossTab.*member = text; }, key);
        });
    }
    // The check boxes have no key, so each toggle is an edit of its own.
    const std::pair<QCheckBox *, bool CrossTabSetup::*> switches[] = {
        {fields.rowTotals, &CrossTabSetup::rowTotals},
        {fields.columnTotals, &CrossTabSetup::columnTotals},
        {fields.grandTotal, &CrossTabSetup::grandTotal},
    };
    for (const auto &[box, member] : switches) {
        connect(box, &QCheckBox::toggled, this, [this, member](bool on) {
            editBand([&](Band &band) { band.crossTab.*member = on; }, {});
        });
    }
    connect(fields.aggregate, &QComboBox::activated, this, [this](int aggregate) {
        editBand([aggregate](Band &band) { band.crossTab.aggregate = Aggregate(aggregate); }, {});
    });
}

void DesignPanel::fillCrossTabFields(const Band &band)
{
    // The cross-table rows, labels included, are shown only for a cross-table band. Their values
    // are filled for any band, so switching the type shows the stored setup.
    const bool crossTab = band.type == BandType::CrossTab;
    const CrossTabSetup &setup = band.crossTab;
    CrossTabFields &fields = *m_crossTab;
    for (QWidget *widget : fields.widgets())
        m_bandForm->setRowVisible(widget, crossTab);
    setText(fields.rowKey, setup.rowKey);
    setText(fields.rowTitle, setup.rowTitle);
    setText(fields.columnKey, setup.columnKey);
    setText(fields.columnTitle, setup.columnTitle);
    setText(fields.cell, setup.cell);
    setText(fields.format, setup.format);
    setText(fields.corner, setup.corner);
    // The combo index is the Aggregate value, matching how the combo was filled from
    // aggregateCount.
    fields.aggregate->setCurrentIndex(int(setup.aggregate));
    fields.rowTotals->setChecked(setup.rowTotals);
    fields.columnTotals->setChecked(setup.columnTotals);
    fields.grandTotal->setChecked(setup.grandTotal);
}

QHBoxLayout *DesignPanel::addRemoveButtons(void (DesignPanel::*add)(),
                                           void (DesignPanel::*remove)(), QWidget *page)
{
    auto *row = new QHBoxLayout;
    const std::pair<QString, void (DesignPanel::*)()> buttons[]
        = {{UiTexts::add(), add}, {UiTexts::remove(), remove}};
    for (const auto &[text, command] : buttons) {
        QToolButton *button = toolButton(text, page);
        connect(button, &QToolButton::clicked, this, command);
        row->addWidget(button);
    }
    row->addStretch(1);
    return row;
}

QWidget *DesignPanel::createDataPage()
{
    auto *page = new QWidget(this);
    m_dataSets = new QListWidget(page);
    m_dataSets->setObjectName(QStringLiteral("Rpt.Designer.DataSetList"));
    QHBoxLayout *dataSetButtons = addRemoveButtons(&DesignPanel::addDataSet,
                                                   &DesignPanel::removeDataSet, page);
    m_dataSetName = new QLineEdit(page);
    m_master = new QComboBox(page);
    m_master->setEditable(true);
    m_sql = new QPlainTextEdit(page);
    m_sql->setObjectName(QStringLiteral("Rpt.Designer.Sql"));
    m_sql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_sql->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *form = new QFormLayout;
    form->addRow(UiTexts::name(), m_dataSetName);
    form->addRow(UiTexts::master(), m_master);
    form->addRow(UiTexts::sql(), m_sql);

    connect(m_dataSets, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            fillDataSetForm();
    });
    connect(m_dataSetName, &QLineEdit::textEdited, this, [this](const QString &text) {
        editDataSet([&](DataSetDefinition &item) { item.name = text; }, QStringLiteral("name"));
    });
    connect(m_master, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        editDataSet([&](DataSetDefinition &item) { item.master = text; },
                    QStringLiteral("master"));
    });
    // textChanged fires on setPlainText too, so the m_filling check in editDataSet keeps form
    // refills from becoming edits; keystrokes join one edit under the key "sql".
    connect(m_sql, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_sql->toPlainText();
        editDataSet([&](DataSetDefinition &item) { item.sql = text; }, QStringLiteral("sql"));
    });

    m_variables = new QTableWidget(0, 2, page);
    m_variables->setObjectName(QStringLiteral("Rpt.Designer.Variables"));
    m_variables->setHorizontalHeaderLabels(
        {UiTexts::variableName(), UiTexts::variableExpression()});
    m_variables->horizontalHeader()->setStretchLastSection(true);
    m_variables->verticalHeader()->hide();
    // cellChanged also fires when fillVariables creates or sets items, and variablesEdited ignores
    // it while m_filling is set.
    connect(m_variables, &QTableWidget::cellChanged, this, &DesignPanel::variablesEdited);
    QHBoxLayout *variableButtons = addRemoveButtons(&DesignPanel::addVariable,
                                                    &DesignPanel::removeVariable, page);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_dataSets, 1);
    layout->addLayout(dataSetButtons);
    layout->addLayout(form, 2);
    layout->addWidget(m_variables, 1);
    layout->addLayout(variableButtons);
    return page;
}

void DesignPanel::showTemplate(const ReportTemplate &reportTemplate)
{
    m_template = reportTemplate;
    fillBandList();
    fillBandForm();
    // The list refill runs with m_filling set, so fillDataSetForm runs once afterwards instead of
    // on each row change.
    m_filling = true;
    // Keeps the selected dataset row, clamped to the new count. Row 3 with two datasets becomes 1.
    // With no selection and two datasets, the -1 is replaced by 0 below. With no datasets it stays
    // -1.
    const int dataSetRow = qMin(m_dataSets->currentRow(), int(m_template.dataSets.size()) - 1);
    m_dataSets->clear();
    for (const DataSetDefinition &item : m_template.dataSets)
        m_dataSets->addItem(item.name);
    m_dataSets->setCurrentRow(dataSetRow < 0 && !m_template.dataSets.isEmpty() ? 0
                                                                                : dataSetRow);
    m_filling = false;
    fillDataSetForm();
    fillVariables();
}

void DesignPanel::fillBandList()
{
    m_filling = true;
    const int current = currentBand();
    m_bands->clear();
    // Items come in print order from PageDesigner, and each keeps its storage index. The band that
    // was current is selected again by that index.
    for (int index : PageDesigner::printOrder(m_template.bands)) {
        auto *item = new QListWidgetItem(bandTitle(index), m_bands);
        item->setData(indexRole, index);
        if (index == current)
            m_bands->setCurrentItem(item);
    }
    // When that band no longer exists, the first row is taken; no currentBandChanged is emitted,
    // because m_filling is set.
    if (!m_bands->currentItem() && m_bands->count() > 0)
        m_bands->setCurrentRow(0);
    m_filling = false;
}

QString DesignPanel::bandTitle(int bandIndex) const
{
    const Band &band = m_template.bands.at(bandIndex);
    return UiTexts::bandCaption().arg(UiTexts::bandTypeTitle(int(band.type)), band.name);
}

// Gives -1 when nothing is selected, otherwise the band's storage index, not its row.
int DesignPanel::currentBand() const
{
    const QListWidgetItem *item = m_bands->currentItem();
    return item ? item->data(indexRole).toInt() : -1;
}

// The row is the dataset's index, since the list is filled from m_template.dataSets in order.
int DesignPanel::currentDataSet() const
{
    return m_dataSets->currentRow();
}

// Selects the row holding that index only if it is not current already; that row change refills
// the form and emits currentBandChanged. An unknown index leaves the selection as it is.
void DesignPanel::setCurrentBand(int bandIndex)
{
    for (int row = 0; row < m_bands->count(); ++row) {
        if (m_bands->item(row)->data(indexRole).toInt() == bandIndex && m_bands->currentRow() != row) {
            m_bands->setCurrentRow(row);
            return;
        }
    }
}

void DesignPanel::fillBandForm()
{
    m_filling = true;
    const int index = currentBand();
    const bool has = index >= 0;
    // Without a current band the form shows a default Band, and every field and the remove button
    // are disabled.
    const Band band = has ? m_template.bands.at(index) : Band();
    for (QWidget *field : std::initializer_list<QWidget *>{m_type, m_name, m_dataSet, m_condition,
                                                           m_group, m_newPage, m_removeBand})
        field->setEnabled(has);
    m_type->setCurrentIndex(int(band.type));
    setText(m_name, band.name);
    // The leading empty entry stands for no dataset. The group list below likewise starts empty
    // and offers only named group headers.
    QStringList dataSets{QString()};
    for (const DataSetDefinition &item : m_template.dataSets)
        dataSets.append(item.name);
    setItems(m_dataSet, dataSets, band.dataSet);
    setText(m_condition, band.condition);
    QStringList groups{QString()};
    for (const Band &item : m_template.bands) {
        if (item.type == BandType::GroupHeader && !item.name.isEmpty())
            groups.append(item.name);
    }
    setItems(m_group, groups, band.group);
    m_newPage->setChecked(band.startNewPage);
    fillCrossTabFields(band);
    m_upBand->setEnabled(canMoveBand(-1));
    m_downBand->setEnabled(canMoveBand(1));
    m_filling = false;
}

void DesignPanel::fillDataSetForm()
{
    m_filling = true;
    const int row = currentDataSet();
    // The range check covers no selection (-1) and a row past the end of the template's datasets.
    const bool has = row >= 0 && row < m_template.dataSets.size();
    const DataSetDefinition item = has ? m_template.dataSets.at(row) : DataSetDefinition();
    for (QWidget *field : std::initializer_list<QWidget *>{m_dataSetName, m_master, m_sql})
        field->setEnabled(has);
    setText(m_dataSetName, item.name);
    QStringList masters{QString()};
    // A dataset is not offered as its own master. Matching is by name, so every dataset sharing
    // that name drops out.
    for (const DataSetDefinition &other : m_template.dataSets) {
        if (other.name != item.name)
            masters.append(other.name);
    }
    setItems(m_master, masters, item.master);
    // Sets only a differing text, which keeps the cursor in the SQL being typed; the textChanged
    // it raises is ignored under m_filling.
    if (m_sql->toPlainText() != item.sql)
        m_sql->setPlainText(item.sql);
    m_filling = false;
}

void DesignPanel::fillVariables()
{
    m_filling = true;
    // setRowCount drops surplus rows. Existing items are updated in place and new ones created,
    // and text is set only where it differs.
    m_variables->setRowCount(int(m_template.variables.size()));
    for (int row = 0; row < m_template.variables.size(); ++row) {
        const Variable &variable = m_template.variables.at(row);
        const QString texts[] = {variable.name, variable.expression};
        for (int column = 0; column < 2; ++column) {
            QTableWidgetItem *item = m_variables->item(row, column);
            if (!item)
                m_variables->setItem(row, column, new QTableWidgetItem(texts[column]));
            else if (item->text() != texts[column])
                item->setText(texts[column]);
        }
    }
    m_filling = false;
}

void DesignPanel::emitChange(const ReportTemplate &after, const QString &text,
                             const QString &key)
{
    // An edit that changes nothing emits nothing. m_template is updated before the signal, so
    // slots that call back into the panel see the new template.
    if (after == m_template)
        return;
    m_template = after;
    emit changed(after, text, key);
}

void DesignPanel::editBand(const std::function<void(Band &)> &change, const QString &field)
{
    const int index = currentBand();
    // Does nothing while the form is being filled or when no band is current.
    if (m_filling || index < 0)
        return;
    ReportTemplate after = m_template;
    change(after.bands[index]);
    const QString text = UiTexts::editBandProperty().arg(after.bands.at(index).name);
    // An empty field gives an empty key, an edit of its own; otherwise band 2's name gives
    // "band2.name", so its keystrokes merge into one edit.
    emitChange(after, text,
               field.isEmpty() ? QString() : QStringLiteral("band%1.%2").arg(index).arg(field));
    // Rebuilds the list because the edit may change the band's title or its place in print order;
    // the current band is kept by index.
    fillBandList();
}

void DesignPanel::editDataSet(const std::function<void(DataSetDefinition &)> &change,
                              const QString &field)
{
    const int row = currentDataSet();
    if (m_filling || row < 0 || row >= m_template.dataSets.size())
        return;
    ReportTemplate after = m_template;
    change(after.dataSets[row]);
    const QString name = after.dataSets.at(row).name;
    // Each caller here passes a field, so keystrokes in one field of one dataset, e.g.
    // "dataset0.sql", merge into one edit.
    emitChange(after, UiTexts::editDataSet().arg(name),
               QStringLiteral("dataset%1.%2").arg(row).arg(field));
    // Only the list item's text is updated, under m_filling, so the name field and the SQL editor
    // keep their cursor.
    m_filling = true;
    m_dataSets->item(row)->setText(name);
    m_filling = false;
}

void DesignPanel::variablesEdited()
{
    if (m_filling)
        return;
    ReportTemplate after = m_template;
    // Reads the whole table back, so the result is the same whichever cell changed. Rows beyond
    // either the table or the template's variables are skipped, and a missing cell reads as empty
    // text.
    for (int row = 0; row < m_variables->rowCount() && row < after.variables.size(); ++row) {
        const QTableWidgetItem *name = m_variables->item(row, 0);
        const QTableWidgetItem *expression = m_variables->item(row, 1);
        after.variables[row].name = name ? name->text() : QString();
        after.variables[row].expression = expression ? expression->text() : QString();
    }
    emitChange(after, UiTexts::editVariables(), {});
}

void DesignPanel::addBand(BandType type)
{
    ReportTemplate after = m_template;
    Band band;
    band.type = type;
    band.name = freeName(after.bands, UiTexts::newBandName());
    // Master data and cross-table bands start on the first dataset, if there is one.
    if ((type == BandType::MasterData || type == BandType::CrossTab)
        && !after.dataSets.isEmpty())
        band.dataSet = after.dataSets.first().name;
    band.text = QStringLiteral("<p></p>");
    // after the current band when it prints in the same place, else at the end
    const int current = currentBand();
    int at = int(after.bands.size());
    // With the current band at index 1 and of the same print rank, the new band goes to index 2
    // and later bands shift up by one; in any other case it is appended.
    if (current >= 0
        && PageDesigner::printRank(after.bands.at(current).type) == PageDesigner::printRank(type))
        at = current + 1;
    after.bands.insert(at, band);
    // emitChange stores the template first, so fillBandList lists the new band and setCurrentBand
    // can select it by its index.
    emitChange(after, UiTexts::editAddBand(), {});
    fillBandList();
    setCurrentBand(at);
}

void DesignPanel::removeBand()
{
    const int index = currentBand();
    if (index < 0)
        return;
    ReportTemplate after = m_template;
    const QString name = after.bands.at(index).name;
    after.bands.removeAt(index);
    emitChange(after, UiTexts::editRemoveBand().arg(name), {});
    // After the removal, the old current index points at the band that followed in storage, which
    // gets selected. If nothing follows, no item matches and row 0 is taken.
    fillBandList();
    fillBandForm();
}

// Bands move among their neighbours on the page: a band that prints in another place (the
// summary after the data) is no neighbour.
bool DesignPanel::canMoveBand(int step) const
{
    const int row = m_bands->currentRow();
    const int other = row + step;
    // Rows are list rows in print order, mapped to storage indices through printOrder.
    if (row < 0 || other < 0 || other >= m_bands->count())
        return false;
    const QList<int> order = PageDesigner::printOrder(m_template.bands);
    return PageDesigner::printRank(m_template.bands.at(order.at(row)).type)
           == PageDesigner::printRank(m_template.bands.at(order.at(other)).type);
}

void DesignPanel::moveBand(int step)
{
    if (!canMoveBand(step))
        return;
    const QList<int> order = PageDesigner::printOrder(m_template.bands);
    const int row = m_bands->currentRow();
    const int from = order.at(row);
    const int to = order.at(row + step);
    ReportTemplate after = m_template;
    // The two bands trade places in storage; the moved band now sits at index to, which names the
    // edit and is selected again.
    after.bands.swapItemsAt(from, to);
    emitChange(after, UiTexts::editMoveBand().arg(after.bands.at(to).name), {});
    fillBandList();
    setCurrentBand(to);
}

void DesignPanel::addDataSet()
{
    ReportTemplate after = m_template;
    DataSetDefinition item;
    item.name = freeName(after.dataSets, UiTexts::newDataSetName());
    // A new dataset starts with a one-row statement on the Firebird system table, so it prepares
    // at once.
    item.sql = QStringLiteral("select 1 from rdb$database");
    after.dataSets.append(item);
    emitChange(after, UiTexts::editAddDataSet(), {});
    // showTemplate refills the lists and forms, then the new last row is selected, which fills its
    // form.
    showTemplate(after);
    m_dataSets->setCurrentRow(int(after.dataSets.size()) - 1);
}

void DesignPanel::removeDataSet()
{
    const int row = currentDataSet();
    if (row < 0 || row >= m_template.dataSets.size())
        return;
    ReportTemplate after = m_template;
    const QString name = after.dataSets.takeAt(row).name;
    emitChange(after, UiTexts::editRemoveDataSet().arg(name), {});
    // showTemplate clamps the selected row, so the dataset that followed takes its place; if it
    // was the last one, the new last one does.
    showTemplate(after);
}

void DesignPanel::addVariable()
{
    ReportTemplate after = m_template;
    after.variables.append({freeName(after.variables, UiTexts::newVariableName()),
                            QStringLiteral("''"), {}});
    emitChange(after, UiTexts::editVariables(), {});
    fillVariables();
}

void DesignPanel::removeVariable()
{
    // Removes the variable in the table's current row; when no row is current, or the row is
    // beyond the template's variables, nothing happens.
    const int row = m_variables->currentRow();
    if (row < 0 || row >= m_template.variables.size())
        return;
    ReportTemplate after = m_template;
    after.variables.removeAt(row);
    emitChange(after, UiTexts::editVariables(), {});
    fillVariables();
}

} // namespace Rpt
