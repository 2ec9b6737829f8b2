#include "TfrmDicEditor.h"

#include "ColumnWidths.h"
#include "RegisterTexts.h"

#include "framework/MessageBoxes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/grid/DBGrid.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace Registers {

namespace {

QString dictionaryListSql()
{
    return QStringLiteral(
        "select cast(left (rdb$description, position('(словарь)' in rdb$description)-1) as "
        "varchar(50)) title, rdb$relation_name name from rdb$relations r where "
        "r.rdb$description containing '(словарь)' order by 1");
}

QString primaryKeySql()
{
    return QStringLiteral(
        "select list(trim(RDB$FIELD_NAME),';') from rdb$index_segments where RDB$INDEX_NAME = ( "
        "select RDB$INDEX_NAME from RDB$RELATION_CONSTRAINTS where rdb$relation_name = '%1' and "
        "RDB$CONSTRAINT_TYPE = 'PRIMARY KEY')");
}

QWidget *boxed(const QString &title, QWidget *content)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(content);
    return box;
}

} // namespace

TfrmDicEditor::TfrmDicEditor(Db::Database &database, Db::Transaction &transaction,
                             QWidget *parent)
    : TnxChildForm(database, transaction, parent)
{
    setObjectName(QStringLiteral("frmDicEditor"));
    declareList();
    // the window opens the values itself, each time another dictionary is chosen
    fdsDic = createDataSet(QStringLiteral("fdsDic"), 1);
    fdsDic->setUpdateChangedFieldsOnly(true);
    fdsDic->setRequiredFromMetadata(true);
    buildLayout();
    connect(fdsDicList, &Db::DataSet::currentRowChanged, this,
            &TfrmDicEditor::DataSource1DataChange);
    connect(fdsDicList, &Db::DataSet::opened, this, &TfrmDicEditor::DataSource1DataChange);
    completeCreation();
}

void TfrmDicEditor::declareList()
{
    fdsDicList = createDataSet(QStringLiteral("fdsDicList"));
    fdsDicList->setSelectSql(dictionaryListSql());
    Db::FieldDeclaration title;
    title.name = QStringLiteral("TITLE");
    title.title = Texts::dictionary();
    title.emptyAsNull = true;
    fdsDicList->declareField(title);
    Db::FieldDeclaration name;
    name.name = QStringLiteral("NAME");
    name.readOnly = true;
    name.visible = false;
    fdsDicList->declareField(name);
}

void TfrmDicEditor::buildLayout()
{
    DBGridEh1 = createGrid(QStringLiteral("DBGridEh1"), fdsDicList, this);
    DBGridEh1->setColumns({columnOf(QStringLiteral("TITLE"), 30)});
    DBGridEh1->setFitToWidth(true);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setNavigatorButtons({Grid::NavigatorButton::First, Grid::NavigatorButton::Prior,
                                    Grid::NavigatorButton::Next, Grid::NavigatorButton::Last});
    DBGridEh2 = createGrid(QStringLiteral("DBGridEh2"), fdsDic, this);
    DBGridEh2->setFindAsYouType(true);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(boxed(Texts::dictionary(), DBGridEh1));
    splitter->addWidget(boxed(Texts::values(), DBGridEh2));
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 700});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

// Only a table name that is a plain identifier goes into statement text.
QString TfrmDicEditor::primaryKey(const QString &table) const
{
    return fdsDic->database().queryValue(primaryKeySql().arg(table)).toString();
}

void TfrmDicEditor::DataSource1DataChange()
{
    const QString table = fdsDicList->isActive() && !fdsDicList->isEmpty()
        ? fdsDicList->value(QStringLiteral("NAME")).toString().trimmed() : QString();
    if (table == m_shown && fdsDic->isActive())
        return;
    // the values of the dictionary being left are posted first; a refused change keeps it
    // on screen, and the list goes back to it
    if (fdsDic->isActive() && !Framework::runGuarded(this, [this] { fdsDic->postPending(); })) {
        const int name = fdsDicList->fieldIndex(QStringLiteral("NAME"));
        for (int row = 0; row < fdsDicList->rowCount(); ++row) {
            if (fdsDicList->value(row, name).toString().trimmed() == m_shown) {
                fdsDicList->setCurrentRow(row);
                break;
            }
        }
        return;
    }
    fdsDic->close();
    m_shown.clear();
    if (!Db::SqlText::isIdentifier(table)) {
        showColumns();
        return;
    }
    fdsDic->setSelectSql(QStringLiteral("select * from %1 order by 1").arg(table));
    fdsDic->setUpdateTable(table);
    // a dictionary the server refuses to read (no rights, a broken view) is said so, not
    // shown as an empty grid
    const bool opened = Framework::runGuarded(this, [&] {
        fdsDic->open();
        fdsDic->setKeyFields(primaryKey(table));
        // the statements are built from the table and the key just set
        fdsDic->close();
        fdsDic->open();
        // a key the database assigns is left empty by the user; the server checks the rest
        for (const QString &key : fdsDic->keyFields()) {
            if (const int field = fdsDic->fieldIndex(key); field >= 0)
                fdsDic->field(field).required = false;
        }
    });
    if (opened)
        m_shown = table;
    else
        fdsDic->close();
    showColumns();
}

void TfrmDicEditor::showColumns()
{
    const QFontMetrics metrics(DBGridEh2->font());
    QList<Grid::Column> columns;
    for (int field = 0; fdsDic->isActive() && field < fdsDic->fieldCount(); ++field) {
        const Db::Field &info = fdsDic->field(field);
        const int width = qMax(metrics.horizontalAdvance(info.name) + 24,
                               info.size * metrics.averageCharWidth() + 16);
        columns.append(Grid::Column(info.name, info.name, qBound(60, width, 400)));
    }
    DBGridEh2->setColumns(columns);
}

} // namespace Registers
