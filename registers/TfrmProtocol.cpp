#include "TfrmProtocol.h"

#include "ColumnWidths.h"
#include "RegisterTexts.h"

#include "platform/db/DataSet.h"
#include "platform/grid/DBGrid.h"

#include <QVBoxLayout>

namespace Registers {

namespace {

Db::FieldDeclaration field(const char *name, const QString &title = QString())
{
    Db::FieldDeclaration declaration;
    declaration.name = QString::fromLatin1(name);
    declaration.title = title;
    return declaration;
}

Db::FieldDeclaration hidden(const char *name)
{
    Db::FieldDeclaration declaration = field(name);
    declaration.visible = false;
    return declaration;
}

Db::FieldDeclaration lookup(const char *name, const QString &title, int size, const char *key,
                            Db::DataSet *list, const char *result)
{
    Db::FieldDeclaration declaration = field(name, title);
    declaration.kind = Db::FieldKind::Text;
    declaration.size = size;
    declaration.lookup = {{QString::fromLatin1(key)}, list, {QStringLiteral("ID")},
                          QString::fromLatin1(result)};
    return declaration;
}

Db::FieldDeclaration dateField(const QString &title)
{
    Db::FieldDeclaration declaration = field("DATE_", title);
    declaration.defaultToday = true;
    declaration.displayFormat = QStringLiteral("dd.mm.yyyy");
    return declaration;
}

Db::FieldDeclaration businessField(const QString &title, bool visible)
{
    Db::FieldDeclaration declaration = field("BUSINESS", title);
    declaration.defaultValue = QStringLiteral("С");
    declaration.emptyAsNull = true;
    declaration.visible = visible;
    return declaration;
}

} // namespace

TfrmProtocol::TfrmProtocol(Db::Database &database, Db::Transaction &transaction,
                           QWidget *parent)
    : TnxChildForm(database, transaction, parent)
{
    setObjectName(QStringLiteral("frmProtocol"));
    declareLookupLists();
    declareProtocols();
    declareDecisions();
    declareGrids();
    completeCreation();
    DBGridEh1->setDetailWidget(DBGridEh2);
    DBGridEh1->setDetailHeight(240);
    DBGridEh1->setDetailPanelEnabled(true);
}

void TfrmProtocol::declareLookupLists()
{
    fdsFirm = createDataSet(QStringLiteral("fdsFirm"));
    fdsFirm->setSelectSql(QStringLiteral("select id, name||' '||opf from firm order by name"));
    fdsDec = createDataSet(QStringLiteral("fdsDec"));
    fdsDec->setSelectSql(QStringLiteral("select ID, NAME from DECISION order by id"));
    fdsPKind = createDataSet(QStringLiteral("fdsPKind"));
    fdsPKind->setSelectSql(QStringLiteral("select * from pkind"));
}

void TfrmProtocol::declareProtocols()
{
    fdsProtocol = createDataSet(QStringLiteral("fdsProtocol"));
    fdsProtocol->setSelectSql(QStringLiteral("select * from protocol order by date_ desc"));
    fdsProtocol->setInsertSql(QStringLiteral(
        "INSERT INTO PROTOCOL( ID, DATE_, BUSINESS, KIND ) VALUES( :ID, :DATE_, :BUSINESS, "
        ":KIND )"));
    fdsProtocol->setUpdateSql(QStringLiteral(
        "UPDATE PROTOCOL SET ID = :ID, DATE_ = :DATE_, BUSINESS = :BUSINESS, KIND = :KIND WHERE "
        "ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = :OLD_BUSINESS and KIND = :OLD_KIND"));
    fdsProtocol->setDeleteSql(QStringLiteral(
        "DELETE FROM PROTOCOL WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = "
        ":OLD_BUSINESS and KIND = :OLD_KIND"));
    fdsProtocol->setRefreshSql(QStringLiteral(
        "select * from protocol WHERE PROTOCOL.ID = :OLD_ID and PROTOCOL.DATE_ = :OLD_DATE_ and "
        "PROTOCOL.BUSINESS = :OLD_BUSINESS and PROTOCOL.KIND = :OLD_KIND"));
    fdsProtocol->setKeyFields(QStringLiteral("ID;DATE_;BUSINESS;KIND"));
    fdsProtocol->declareField(field("ID", Texts::protocolNumber()));
    fdsProtocol->declareField(dateField(Texts::date()));
    Db::FieldDeclaration kind = hidden("KIND");
    kind.defaultValue = 1;
    fdsProtocol->declareField(kind);
    fdsProtocol->declareField(
        lookup("KindName", Texts::protocolKind(), 50, "KIND", fdsPKind, "NAME"));
    fdsProtocol->declareField(businessField(Texts::businessField(), true));
}

void TfrmProtocol::declareDecisions()
{
    pFIBDataSet1 = createDataSet(QStringLiteral("pFIBDataSet1"));
    pFIBDataSet1->setSelectSql(QStringLiteral(
        "select * from p_i where  ID=:MAS_ID and DATE_=:MAS_DATE_ and BUSINESS=:MAS_BUSINESS "
        "and kind=:MAS_KIND"));
    pFIBDataSet1->setInsertSql(QStringLiteral(
        "INSERT INTO P_I( ID, DATE_, BUSINESS, KIND, FIRM_ID, DECISION_ID, NEWVIRDA, "
        "CF2NEWVIRDA, CF4, CF14, RN, VV, ODO, NUCLEAR, DANGER, INSURE_DATE, INSURE_SUM, TIMING, "
        "COMMENT ) VALUES( :ID, :DATE_, :BUSINESS, :KIND, :FIRM_ID, :DECISION_ID, :NEWVIRDA, "
        ":CF2NEWVIRDA, :CF4, :CF14, :RN, :VV, :ODO, :NUCLEAR, :DANGER, :INSURE_DATE, "
        ":INSURE_SUM, :TIMING, :COMMENT )"));
    pFIBDataSet1->setUpdateSql(QStringLiteral(
        "UPDATE P_I SET DECISION_ID = :DECISION_ID, NEWVIRDA = :NEWVIRDA, CF2NEWVIRDA = "
        ":CF2NEWVIRDA, CF4 = :CF4, CF14 = :CF14, RN = :RN, VV = :VV, ODO = :ODO, NUCLEAR = "
        ":NUCLEAR, DANGER = :DANGER, INSURE_DATE = :INSURE_DATE, INSURE_SUM = :INSURE_SUM, "
        "TIMING = :TIMING, COMMENT = :COMMENT WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and "
        "BUSINESS = :OLD_BUSINESS and KIND = :OLD_KIND and FIRM_ID = :OLD_FIRM_ID"));
    pFIBDataSet1->setDeleteSql(QStringLiteral(
        "DELETE FROM P_I WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = :OLD_BUSINESS "
        "and KIND = :OLD_KIND and FIRM_ID = :OLD_FIRM_ID"));
    pFIBDataSet1->setRefreshSql(QStringLiteral(
        "select * from p_i where(   ID=:MAS_ID and DATE_=:MAS_DATE_ and BUSINESS=:MAS_BUSINESS "
        "and kind=:MAS_KIND ) and (     P_I.ID = :OLD_ID and P_I.DATE_ = :OLD_DATE_ and "
        "P_I.BUSINESS = :OLD_BUSINESS and P_I.KIND = :OLD_KIND and P_I.FIRM_ID = :OLD_FIRM_ID )"));
    pFIBDataSet1->setKeyFields(QStringLiteral("ID;DATE_;BUSINESS;KIND;FIRM_ID"));
    pFIBDataSet1->setMaster(fdsProtocol);
    pFIBDataSet1->declareField(field("ID", Texts::decisionNumber()));
    pFIBDataSet1->declareField(dateField(Texts::date()));
    pFIBDataSet1->declareField(businessField(QString(), false));
    pFIBDataSet1->declareField(hidden("FIRM_ID"));
    pFIBDataSet1->declareField(hidden("DECISION_ID"));
    pFIBDataSet1->declareField(
        lookup("FirmName", Texts::firm(), 265, "FIRM_ID", fdsFirm, "CONCATENATION"));
    pFIBDataSet1->declareField(
        lookup("DecName", Texts::decision(), 100, "DECISION_ID", fdsDec, "NAME"));
    pFIBDataSet1->declareField(hidden("KIND"));
}

void TfrmProtocol::declareGrids()
{
    DBGridEh1 = createGrid(QStringLiteral("DBGridEh1"), fdsProtocol, this);
    DBGridEh1->setColumns({columnOf(QStringLiteral("ID"), 5),
                           columnOf(QStringLiteral("DATE_"), 12),
                           columnOf(QStringLiteral("KindName"), 78),
                           columnOf(QStringLiteral("BUSINESS"), 10)});
    DBGridEh2 = createGrid(QStringLiteral("DBGridEh2"), pFIBDataSet1, this);
    QList<Grid::Column> decisions;
    for (const char *name : {"ID", "DATE_"})
        decisions.append(columnOf(QString::fromLatin1(name)));
    decisions.append(columnOf(QStringLiteral("FirmName"), 50));
    for (const char *name : {"DecName", "COMMENT", "NEWVIRDA", "CF2NEWVIRDA", "CF4", "CF14", "RN",
                             "VV", "ODO", "NUCLEAR", "DANGER", "INSURE_DATE", "INSURE_SUM",
                             "TIMING"})
        decisions.append(columnOf(QString::fromLatin1(name)));
    DBGridEh2->setColumns(decisions);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGridEh1);
}

} // namespace Registers
