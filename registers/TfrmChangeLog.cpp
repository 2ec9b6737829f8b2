/*
 * Shows the change log read-only, with a filter bar of user, table, firm and date range above the
 * grid. The window declares three datasets: the user list and the firm list fill the bar's
 * choices, and fdsLog holds the log rows. createFilterBar must run before fillChoices, which fills
 * the widgets it makes. After that, each change the user makes in the bar runs readLog, which
 * copies the choices into fdsLog's parameters and reopens it. In the grid, table, operation and
 * role codes appear as captions and column names as their described titles, and records logged
 * whole on insert or delete are split into titled columns.
 */
#include "TfrmChangeLog.h"

#include "RegisterTexts.h"

#include "framework/MessageBoxes.h"
#include "framework/WindowDeclaration.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/grid/ColumnTitle.h"
#include "platform/grid/DBGrid.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace Registers {

using Framework::DeclaredDataSet;
using Framework::DeclaredField;
using Framework::listDataSet;

namespace {

// A choice left empty chooses everything: each parameter is compared only when given.
const char logStatement[] =
    "select l.ID, l.CHANGED_AT, l.USER_NAME, l.ROLE_NAME, l.TABLE_NAME, l.OPERATION, "
    "l.ROW_KEY, f.NAME as FIRM_NAME, l.COLUMN_NAME, l.OLD_VALUE, l.NEW_VALUE, l.FIRM_ID "
    "from CHANGE_LOG l left join FIRM f on f.ID = l.FIRM_ID "
    "where (cast(:USER_NAME as varchar(63)) is null or l.USER_NAME = :USER_NAME) "
    "and (cast(:TABLE_NAME as varchar(31)) is null or l.TABLE_NAME = :TABLE_NAME) "
    "and (cast(:FIRM_ID as integer) is null or l.FIRM_ID = :FIRM_ID) "
    "and (cast(:DATE_FROM as date) is null or l.CHANGED_AT >= :DATE_FROM) "
    "and (cast(:DATE_TO as date) is null or l.CHANGED_AT < dateadd(1 day to cast(:DATE_TO as date))) "
    "order by l.ID desc";

// One table the log records: its name as stored in TABLE_NAME and the function that gives its
// caption.
struct LoggedTable
{
    const char *name;
    // A function pointer rather than a stored QString, so the caption is translated when it is
    // asked for, not when the static array is initialized.
    QString (*caption)();
};

// The order here is the order of the table filter's items after "(all)".
const LoggedTable loggedTables[] = {
    {"FIRM", &Texts::logTableFirm},     {"P_I", &Texts::logTableDecision},
    {"PAY", &Texts::logTablePay},       {"PERSON", &Texts::logTablePerson},
    {"FIRMCHECK", &Texts::logTableCheck}, {"ORD", &Texts::logTableOrder},
};

QString tableCaption(const QVariant &value)
{
    // The stored name is trimmed so that padding cannot stop a match; a name not in the list is
    // shown as it stands.
    const QString name = value.toString().trimmed();
    for (const LoggedTable &table : loggedTables) {
        if (name == QLatin1String(table.name))
            return table.caption();
    }
    return name;
}

QString operationCaption(const QVariant &value)
{
    const QString code = value.toString().trimmed();
    if (code == QLatin1String("I"))
        return Texts::logAdded();
    if (code == QLatin1String("U"))
        return Texts::logChanged();
    if (code == QLatin1String("D"))
        return Texts::logDeleted();
    // Codes other than I, U and D are shown unchanged.
    return code;
}

QString roleCaption(const QVariant &value)
{
    const QString role = value.toString().trimmed();
    return role.isEmpty() || role == QLatin1String("NONE") ? Texts::logNoRole() : role;
}

// A column as staff know it: the title its description gives, else its name.
QString columnTitle(Db::Database &database, const QString &table, const QString &column)
{
    QString description;
    try {
        // The descriptions are asked for on each call; a column with no description gives an empty
        // text.
        description = database.columnDescriptions(table).value(column);
    } catch (const Db::Error &) {
        return column; // the catalogue unread: the name still says which column
    }
    // A description passes through Grid::ColumnTitle::parse and is shown in its joined form; with
    // no description the column name is shown.
    return description.isEmpty() ? column : Grid::ColumnTitle::parse(description).joined();
}

// An added or deleted record is logged as "COLUMN=value; ..." (the values as the server
// wrote them): each column goes by its title.
QString titledRecord(Db::Database &database, const QString &table, const QString &record)
{
    // Matches an upper-case name (letter first, then letters, digits, _ or $) followed by '=',
    // either at the start or after "; ". It is compiled once and shared by every call.
    static const QRegularExpression column(QStringLiteral("(^|; )([A-Z][A-Z0-9_$]*)="));
    QStringList parts;
    QRegularExpressionMatchIterator found = column.globalMatch(record);
    QList<QRegularExpressionMatch> matches;
    while (found.hasNext())
        matches.append(found.next());
    // A text with no "NAME=" part is returned unchanged.
    if (matches.isEmpty())
        return record;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        // Each value runs from the end of its "NAME=" to the start of the next match, which begins
        // at "; ", or to the end of the text. "NAME=Alpha; INN=123" gives "title of NAME: Alpha"
        // and "title of INN: 123", joined with "; ".
        const qsizetype start = matches[i].capturedEnd();
        const qsizetype end =
            i + 1 < matches.size() ? matches[i + 1].capturedStart() : record.size();
        parts.append(Texts::logColumnValue().arg(
            columnTitle(database, table, matches[i].captured(2)),
            record.mid(start, end - start)));
    }
    return parts.join(Texts::logValueSeparator());
}

QVariant valueOf(const Db::DataSet &log, int row, const char *field)
{
    // Looks the field up by name in each call, so it works for hidden fields too.
    return log.value(row, log.fieldIndex(QString::fromLatin1(field)));
}

// The old or new value: a changed column's value as it is, a whole record with titles.
Framework::DeclaredField recordValue(const char *name, const char *stored, const QString &title,
                                     Db::Database *database)
{
    // Calculated from the stored OLD_VALUE or NEW_VALUE. A null value, or a row whose COLUMN_NAME
    // is set (a single changed column), shows the value as it is. Otherwise the row logs a whole
    // record, and the text is split into titled columns of the row's table. `database` must
    // outlive the dataset.
    return DeclaredField(name).title(title).kind(Db::FieldKind::Text, 4000).longText().width(30)
        .calculated([database, stored](const Db::DataSet &log, int row) -> QVariant {
            const QVariant value = valueOf(log, row, stored);
            if (value.isNull() || !valueOf(log, row, "COLUMN_NAME").isNull())
                return value;
            return titledRecord(*database, valueOf(log, row, "TABLE_NAME").toString().trimmed(),
                                value.toString());
        });
}

DeclaredDataSet logRows(Db::Database *database)
{
    // The DATE_FROM default matches deFrom's starting date, 30 days back. DATE_TO starts null, so
    // the first read has no upper bound even though deTo shows today; readLog sets both dates
    // afterwards.
    return DeclaredDataSet("fdsLog")
        .select(QString::fromLatin1(logStatement))
        .keys("ID")
        .parameter("USER_NAME", QVariant())
        .parameter("TABLE_NAME", QVariant())
        .parameter("FIRM_ID", QVariant())
        .parameter("DATE_FROM", QDate::currentDate().addDays(-30))
        .parameter("DATE_TO", QVariant())
        .fields({DeclaredField("CHANGED_AT").title(Texts::logWhen())
                     .displayFormat(QStringLiteral("dd.mm.yyyy hh:nn:ss")).width(21),
                 DeclaredField("USER_NAME").title(Texts::logUser()).width(15),
                 DeclaredField("ROLE_NAME").title(Texts::logRole()).displayText(&roleCaption)
                     .width(19),
                 DeclaredField("TABLE_NAME").title(Texts::logTable()).displayText(&tableCaption)
                     .width(17),
                 DeclaredField("OPERATION").title(Texts::logOperation())
                     .displayText(&operationCaption).width(13),
                 DeclaredField("FIRM_NAME").title(Texts::logFirm()).width(30),
                 DeclaredField("ROW_KEY").title(Texts::logRowKey()).width(20),
                 DeclaredField("ColumnTitle").title(Texts::logColumn())
                     .kind(Db::FieldKind::Text, 200).width(20)
                     .calculated([database](const Db::DataSet &log, int row) -> QVariant {
                         // A row that logs a whole record has no column name, so this cell stays
                         // empty.
                         const QVariant column = valueOf(log, row, "COLUMN_NAME");
                         if (column.isNull())
                             return QVariant();
                         return columnTitle(*database,
                                            valueOf(log, row, "TABLE_NAME").toString().trimmed(),
                                            column.toString().trimmed());
                     }),
                 recordValue("OldValue", "OLD_VALUE", Texts::logOldValue(), database),
                 recordValue("NewValue", "NEW_VALUE", Texts::logNewValue(), database),
                 DeclaredField("COLUMN_NAME").hidden(),
                 DeclaredField("OLD_VALUE").hidden(),
                 DeclaredField("NEW_VALUE").hidden(),
                 DeclaredField("ID").hidden(),
                 DeclaredField("FIRM_ID").hidden()});
}

} // namespace

TfrmChangeLog::TfrmChangeLog(const Framework::WindowContext &context, QWidget *parent)
    : TnxChildForm(context, parent)
{
    setObjectName(QStringLiteral("frmChangeLog"));
    setWindowTitle(Texts::changeLogTitle());
    // The names given here are the ones the lookups below use; a name changed on one side only
    // gives a missing dataset or grid.
    declare(Framework::DeclaredWindow("TfrmChangeLog")
                .dataSet(listDataSet("fdsUsers",
                                     "select distinct USER_NAME from CHANGE_LOG order by 1"))
                .dataSet(listDataSet("fdsFirmList", "select ID, NAME from FIRM order by NAME"))
                .dataSet(logRows(&database()))
                .grid(Framework::DeclaredGrid("DBGridEh1", "fdsLog").readOnly().fitToWidth()));
    fdsLog = dataSet(QStringLiteral("fdsLog"));
    fdsUsers = dataSet(QStringLiteral("fdsUsers"));
    fdsFirmList = dataSet(QStringLiteral("fdsFirmList"));
    DBGridEh1 = grid(QStringLiteral("DBGridEh1"));
    // Filter bar above, grid below, with no margins around them.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createFilterBar());
    layout->addWidget(DBGridEh1);
    completeCreation();
    // fillChoices comes after completeCreation and reads the two lists only when their datasets
    // are active; without them the choices hold only their first, empty item.
    fillChoices();
}

QWidget *TfrmChangeLog::createFilterBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);
    cbUser = new QComboBox(bar);
    cbUser->setObjectName(QStringLiteral("cbUser"));
    cbTable = new QComboBox(bar);
    cbTable->setObjectName(QStringLiteral("cbTable"));
    // The first item has no data, so choosing it sends a null TABLE_NAME and shows every table.
    cbTable->addItem(Texts::logEveryone());
    for (const LoggedTable &table : loggedTables)
        cbTable->addItem(table.caption(), QString::fromLatin1(table.name));
    cbFirm = new QComboBox(bar);
    cbFirm->setObjectName(QStringLiteral("cbFirm"));
    cbFirm->setEditable(true);
    // NoInsert keeps typed names out of the item list; the completer pops up names that contain
    // the typed text anywhere.
    cbFirm->setInsertPolicy(QComboBox::NoInsert);
    cbFirm->completer()->setCompletionMode(QCompleter::PopupCompletion);
    cbFirm->completer()->setFilterMode(Qt::MatchContains);
    cbFirm->setToolTip(Texts::logFirmHint());
    cbFirm->setMinimumContentsLength(30);
    // Starts 30 days back, matching fdsLog's default DATE_FROM.
    deFrom = new QDateEdit(QDate::currentDate().addDays(-30), bar);
    deFrom->setObjectName(QStringLiteral("deFrom"));
    deTo = new QDateEdit(QDate::currentDate(), bar);
    deTo->setObjectName(QStringLiteral("deTo"));
    for (QDateEdit *edit : {deFrom, deTo}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    row->addWidget(new QLabel(Texts::logUser(), bar));
    row->addWidget(cbUser);
    row->addWidget(new QLabel(Texts::logTable(), bar));
    row->addWidget(cbTable);
    row->addWidget(new QLabel(Texts::logFirm(), bar));
    row->addWidget(cbFirm, 1);
    row->addWidget(new QLabel(Texts::logFrom(), bar));
    row->addWidget(deFrom);
    row->addWidget(new QLabel(Texts::logTo(), bar));
    row->addWidget(deTo);
    // Every read goes through Framework::runGuarded, so a failed reopen ends only that read.
    const auto read = [this] { Framework::runGuarded(this, [this] { readLog(); }); };
    for (QComboBox *box : {cbUser, cbTable, cbFirm})
        connect(box, &QComboBox::activated, this, read);
    connect(cbFirm->lineEdit(), &QLineEdit::editingFinished, this, read);
    for (QDateEdit *edit : {deFrom, deTo})
        connect(edit, &QDateEdit::editingFinished, this, read);
    return bar;
}

void TfrmChangeLog::fillChoices()
{
    // "(all)" has no item data, so its USER_NAME parameter is null.
    cbUser->addItem(Texts::logEveryone());
    if (fdsUsers->isActive()) {
        fdsUsers->fetchAll();
        for (int row = 0; row < fdsUsers->rowCount(); ++row) {
            const QString name = fdsUsers->value(row, 0).toString().trimmed();
            // The trimmed name is both the text shown and the value sent as USER_NAME.
            cbUser->addItem(name, name);
        }
    }
    // Index 0 is the empty item; readLog never takes it as a firm.
    cbFirm->addItem(QString());
    if (fdsFirmList->isActive()) {
        fdsFirmList->fetchAll();
        for (int row = 0; row < fdsFirmList->rowCount(); ++row)
            cbFirm->addItem(fdsFirmList->value(row, 1).toString(), fdsFirmList->value(row, 0));
    }
}

void TfrmChangeLog::readLog()
{
    // a firm is chosen by its name as typed; an unknown name chooses nothing
    const int firm = cbFirm->findText(cbFirm->currentText(), Qt::MatchFixedString);
    QVariant firmId;
    if (!cbFirm->currentText().trimmed().isEmpty())
        firmId = firm > 0 ? cbFirm->itemData(firm) : QVariant(-1);
    fdsLog->setParameter(QStringLiteral("USER_NAME"), cbUser->currentData());
    fdsLog->setParameter(QStringLiteral("TABLE_NAME"), cbTable->currentData());
    fdsLog->setParameter(QStringLiteral("FIRM_ID"), firmId);
    // Both dates are always sent, since a date edit always holds a date; DATE_TO takes in that
    // whole day.
    fdsLog->setParameter(QStringLiteral("DATE_FROM"), deFrom->date());
    fdsLog->setParameter(QStringLiteral("DATE_TO"), deTo->date());
    fdsLog->reopen();
}

} // namespace Registers
