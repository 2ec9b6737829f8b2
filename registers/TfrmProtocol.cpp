/*
 * Builds the protocols window from declarations: three lookup lists (firms, decisions, protocol
 * kinds), the protocols themselves and, as their detail, the decisions recorded in the current
 * protocol. The constructor declares everything, then takes the created data sets and grids back
 * by their declared names, gives each grid a record caption and lays out the protocol grid, with
 * the decision grid declared as its detail. Both data sets key rows by several columns together,
 * so each update, delete and refresh finds its row through the OLD_ values of all key columns.
 */
#include "TfrmProtocol.h"

#include "BusinessFields.h"
#include "RegisterTexts.h"

#include "framework/WindowDeclaration.h"
#include "platform/db/DataSet.h"
#include "platform/grid/DBGrid.h"

#include <QVBoxLayout>

namespace Registers {

using Framework::DeclaredDataSet;
using Framework::DeclaredField;
using Framework::listDataSet;
using Framework::DeclaredGrid;

namespace {

// Shared by both data sets, so the protocol date and the decision date default and display alike:
// today for a new row, shown as day.month.year.
DeclaredField dateField()
{
    return DeclaredField("DATE_").title(Texts::date()).defaultToday().displayFormat(
        QStringLiteral("dd.mm.yyyy"));
}

// The business column of a new row starts with the same default in both data sets, and an empty
// value is stored as null.
DeclaredField businessField()
{
    return DeclaredField("BUSINESS").defaultValue(QStringLiteral("С")).emptyAsNull();
}

// Protocols, newest first. A row is keyed by ID, DATE_, BUSINESS and KIND together, so one number
// may recur under another date, business or kind. The update may change any of the four, because
// it finds the old row through the OLD_ parameters. KIND is hidden and starts at 1, while KindName
// shows its name looked up in fdsPKind.
DeclaredDataSet protocols()
{
    return DeclaredDataSet("fdsProtocol")
        .select(QStringLiteral("select * from protocol order by date_ desc"))
        .insert(QStringLiteral(
            "INSERT INTO PROTOCOL( ID, DATE_, BUSINESS, KIND ) VALUES( :ID, :DATE_, :BUSINESS, "
            ":KIND )"))
        .update(QStringLiteral(
            "UPDATE PROTOCOL SET ID = :ID, DATE_ = :DATE_, BUSINESS = :BUSINESS, KIND = :KIND "
            "WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = :OLD_BUSINESS and KIND = "
            ":OLD_KIND"))
        .remove(QStringLiteral(
            "DELETE FROM PROTOCOL WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = "
            ":OLD_BUSINESS and KIND = :OLD_KIND"))
        .refresh(QStringLiteral(
            "select * from protocol WHERE PROTOCOL.ID = :OLD_ID and PROTOCOL.DATE_ = :OLD_DATE_ "
            "and PROTOCOL.BUSINESS = :OLD_BUSINESS and PROTOCOL.KIND = :OLD_KIND"))
        .keys("ID;DATE_;BUSINESS;KIND")
        .fields({DeclaredField("ID").title(Texts::protocolNumber()).width(5),
                 dateField().width(12),
                 DeclaredField("KIND").hidden().defaultValue(1),
                 DeclaredField("KindName").title(Texts::protocolKind()).kind(Db::FieldKind::Text, 50)
                     .lookup("KIND", "fdsPKind", "NAME").width(78),
                 businessField().title(Texts::businessField()).width(10)});
}

// The decision grid's columns: number, date, then the firm and the decision as names looked up
// from their ids, then the decision's marks, then the hidden columns.
QList<DeclaredField> decisionFields()
{
    QList<DeclaredField> fields{
        DeclaredField("ID").title(Texts::decisionNumber()),
        dateField(),
        DeclaredField("FirmName").title(Texts::firm()).kind(Db::FieldKind::Text, 265)
            .lookup("FIRM_ID", "fdsFirm", "CONCATENATION").width(50),
        DeclaredField("DecName").title(Texts::decision()).kind(Db::FieldKind::Text, 100)
            .lookup("DECISION_ID", "fdsDec", "NAME")};
    // the decision's marks, titled by the database
    for (const char *name : {"COMMENT", "NEWVIRDA", "CF2NEWVIRDA", "CF4", "CF14", "RN", "VV",
                             "ODO", "NUCLEAR", "DANGER", "INSURE_DATE", "INSURE_SUM", "TIMING"})
        fields.append(DeclaredField(name));
    // The ids behind the lookups and the protocol kind stay in the data set, where the insert and
    // the key need them, but are hidden; BUSINESS is added hidden for the same reason.
    for (const char *name : {"FIRM_ID", "DECISION_ID", "KIND"})
        fields.append(DeclaredField(name).hidden());
    fields.append(businessField().hidden());
    return fields;
}

// Decisions of the current protocol: the select takes the protocol's ID, DATE_, BUSINESS and KIND
// as MAS_ parameters matching fdsProtocol's key, and the refresh repeats that filter. Within a
// protocol, rows are told apart by FIRM_ID as the fifth key column. The update writes only
// DECISION_ID and the marks and locates the row by the five OLD_ key values.
DeclaredDataSet decisions()
{
    return DeclaredDataSet("pFIBDataSet1")
        .select(QStringLiteral(
            "select * from p_i where  ID=:MAS_ID and DATE_=:MAS_DATE_ and BUSINESS=:MAS_BUSINESS "
            "and kind=:MAS_KIND"))
        .insert(QStringLiteral(
            "INSERT INTO P_I( ID, DATE_, BUSINESS, KIND, FIRM_ID, DECISION_ID, NEWVIRDA, "
            "CF2NEWVIRDA, CF4, CF14, RN, VV, ODO, NUCLEAR, DANGER, INSURE_DATE, INSURE_SUM, "
            "TIMING, COMMENT ) VALUES( :ID, :DATE_, :BUSINESS, :KIND, :FIRM_ID, :DECISION_ID, "
            ":NEWVIRDA, :CF2NEWVIRDA, :CF4, :CF14, :RN, :VV, :ODO, :NUCLEAR, :DANGER, "
            ":INSURE_DATE, :INSURE_SUM, :TIMING, :COMMENT )"))
        .update(QStringLiteral(
            "UPDATE P_I SET DECISION_ID = :DECISION_ID, NEWVIRDA = :NEWVIRDA, CF2NEWVIRDA = "
            ":CF2NEWVIRDA, CF4 = :CF4, CF14 = :CF14, RN = :RN, VV = :VV, ODO = :ODO, NUCLEAR = "
            ":NUCLEAR, DANGER = :DANGER, INSURE_DATE = :INSURE_DATE, INSURE_SUM = :INSURE_SUM, "
            "TIMING = :TIMING, COMMENT = :COMMENT WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and "
            "BUSINESS = :OLD_BUSINESS and KIND = :OLD_KIND and FIRM_ID = :OLD_FIRM_ID"))
        .remove(QStringLiteral(
            "DELETE FROM P_I WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = "
            ":OLD_BUSINESS and KIND = :OLD_KIND and FIRM_ID = :OLD_FIRM_ID"))
        .refresh(QStringLiteral(
            "select * from p_i where(   ID=:MAS_ID and DATE_=:MAS_DATE_ and "
            "BUSINESS=:MAS_BUSINESS and kind=:MAS_KIND ) and (     P_I.ID = :OLD_ID and "
            "P_I.DATE_ = :OLD_DATE_ and P_I.BUSINESS = :OLD_BUSINESS and P_I.KIND = :OLD_KIND "
            "and P_I.FIRM_ID = :OLD_FIRM_ID )"))
        .keys("ID;DATE_;BUSINESS;KIND;FIRM_ID")
        .master("fdsProtocol")
        .fields(decisionFields());
}

} // namespace

// The dataSet() and grid() lookups below return what declare() created under these names, so they
// follow it and their names must match the declared ones.
TfrmProtocol::TfrmProtocol(const Framework::WindowContext &context, QWidget *parent)
    : TnxChildForm(context, parent)
{
    setObjectName(QStringLiteral("frmProtocol"));
    declare(Framework::DeclaredWindow("TfrmProtocol")
                .dataSet(listDataSet("fdsFirm",
                                     "select id, name||' '||opf from firm order by name"))
                .dataSet(listDataSet("fdsDec", "select ID, NAME from DECISION order by id"))
                .dataSet(listDataSet("fdsPKind", "select * from pkind"))
                .dataSet(protocols())
                .dataSet(decisions())
                .grid(DeclaredGrid("DBGridEh1", "fdsProtocol").detail("DBGridEh2", 240))
                .grid(DeclaredGrid("DBGridEh2", "pFIBDataSet1")));
    fdsFirm = dataSet(QStringLiteral("fdsFirm"));
    fdsDec = dataSet(QStringLiteral("fdsDec"));
    fdsPKind = dataSet(QStringLiteral("fdsPKind"));
    fdsProtocol = dataSet(QStringLiteral("fdsProtocol"));
    pFIBDataSet1 = dataSet(QStringLiteral("pFIBDataSet1"));
    DBGridEh1 = grid(QStringLiteral("DBGridEh1"));
    DBGridEh2 = grid(QStringLiteral("DBGridEh2"));
    // A protocol record's caption fills protocolCard with the row's ID and DATE_ as displayed, so
    // the date appears in the dd.mm.yyyy format declared for DATE_.
    DBGridEh1->setRecordCaption([](const Db::DataSet &protocols, int row) {
        return Texts::protocolCard().arg(
            protocols.displayText(row, protocols.fieldIndex(QStringLiteral("ID"))),
            protocols.displayText(row, protocols.fieldIndex(QStringLiteral("DATE_"))));
    });
    // A decision record is captioned by the firm's looked-up name rather than its id.
    DBGridEh2->setRecordCaption([](const Db::DataSet &decisions, int row) {
        return Texts::decisionCard().arg(
            decisions.displayText(row, decisions.fieldIndex(QStringLiteral("FirmName"))));
    });
    // Only the protocol grid goes into the layout; the decision grid is attached through its
    // declaration as DBGridEh1's detail.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGridEh1);
    completeCreation();
    // Runs on DBGridEh1's BUSINESS column once creation is complete.
    offerBusinessFields(DBGridEh1, QStringLiteral("BUSINESS"));
}

// Opens the window on a given database and transaction and leaves the context's third member
// empty.
TfrmProtocol::TfrmProtocol(Db::Database &database, Db::Transaction &transaction,
                           QWidget *parent)
    : TfrmProtocol(Framework::WindowContext{&database, &transaction, {}}, parent)
{
}

} // namespace Registers
