#include "TfrmDicEditor.h"

#include "RegisterTexts.h"

#include "framework/MessageBoxes.h"
#include "framework/WindowDeclaration.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "platform/grid/ColumnTitle.h"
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
        "varchar(1000)) title, rdb$relation_name name from rdb$relations r where "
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

TfrmDicEditor::TfrmDicEditor(const Framework::WindowContext &context, QWidget *parent)
    : TnxChildForm(context, parent)
{
    setObjectName(QStringLiteral("frmDicEditor"));
    using Framework::DeclaredField;
    using Grid::NavigatorButton;
    // the grids keep the options sections they had inside their group boxes
    declare(Framework::DeclaredWindow("TfrmDicEditor")
                .dataSet(Framework::DeclaredDataSet("fdsDicList")
                             .select(dictionaryListSql())
                             .fields({DeclaredField("TITLE").title(Texts::dictionary()).emptyAsNull()
                                          .width(30),
                                      DeclaredField("NAME").readOnly().hidden()}))
                // the window opens the values itself, each time another dictionary is chosen
                .dataSet(Framework::DeclaredDataSet("fdsDic").openedByWindow().changedColumnsOnly()
                             .requiredFromMetadata())
                .grid(Framework::DeclaredGrid("DBGridEh1", "fdsDicList").holder("QGroupBox")
                          .fitToWidth().readOnly()
                          .navigator({NavigatorButton::First, NavigatorButton::Prior,
                                      NavigatorButton::Next, NavigatorButton::Last}))
                .grid(Framework::DeclaredGrid("DBGridEh2", "fdsDic").holder("QGroupBox")));
    fdsDicList = dataSet(QStringLiteral("fdsDicList"));
    fdsDic = dataSet(QStringLiteral("fdsDic"));
    DBGridEh1 = grid(QStringLiteral("DBGridEh1"));
    DBGridEh2 = grid(QStringLiteral("DBGridEh2"));
    buildLayout();
    connect(fdsDicList, &Db::DataSet::currentRowChanged, this,
            &TfrmDicEditor::DataSource1DataChange);
    connect(fdsDicList, &Db::DataSet::opened, this, &TfrmDicEditor::DataSource1DataChange);
    completeCreation();
}

TfrmDicEditor::TfrmDicEditor(Db::Database &database, Db::Transaction &transaction,
                             QWidget *parent)
    : TfrmDicEditor(Framework::WindowContext{&database, &transaction, {}}, parent)
{
}

void TfrmDicEditor::buildLayout()
{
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
        // a column is titled by its description where the database gives one
        const Db::Field &info = fdsDic->field(field);
        const QString title = info.displayLabel();
        const QString leaf = Grid::ColumnTitle::parse(title).leaf();
        const int width =
            qMax(metrics.horizontalAdvance(leaf) + 24, info.size * metrics.averageCharWidth() + 16);
        columns.append(Grid::Column(info.name, title, qBound(60, width, 400)));
    }
    DBGridEh2->setColumns(columns);
}

} // namespace Registers
