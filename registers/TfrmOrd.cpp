/*
 * Builds the orders window as a three-level master/detail chain: orders in pFIBDataSet1, the
 * inspections of the current order in pFIBDataSet2, and the findings per direction of the current
 * inspection in fdsCheckNP, with lookup lists for firms, inspection kinds and directions. The
 * constructor declares every data set and grid, picks them up by name, creates the act actions,
 * lays out the window, and only then completes creation and attaches the report menu. The act of
 * an inspection is its DOCX field: loaded from a file, viewed through a written file, or cleared,
 * each time by putting the current inspection row into edit and leaving the post to the grid.
 * updateActActions keeps the three act actions in step with the inspection set, so it is wired to
 * every signal that can change the current row, its state or its document.
 */
#include "TfrmOrd.h"

#include "BusinessFields.h"
#include "RegisterTexts.h"

#include "framework/ColumnHelpers.h"
#include "framework/MessageBoxes.h"
#include "framework/WindowDeclaration.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/grid/DBGrid.h"
#include "platform/ui/DragData.h"
#include "platform/ui/ObjectTags.h"
#include "platform/ui/UserError.h"
#include "platform/ui/ViewFiles.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace Registers {

using Framework::DeclaredDataSet;
using Framework::DeclaredField;
using Framework::listDataSet;
using Framework::DeclaredGrid;

namespace {

const int inspectionMenuTag = 777; // the report group of the inspections
const QString dateFormat = QStringLiteral("dd.mm.yyyy");
// Name of the act field in FIRMCHECK; it serves as a field name when values are read, set or
// cleared, and as the column key of the act menu in buildLayout.
const QString act = QStringLiteral("DOCX");

// Every date column of the window is built here, so all of them share the one display format.
DeclaredField date(const char *name, const QString &title)
{
    return DeclaredField(name).title(title).displayFormat(dateFormat);
}

// Orders are matched by business field plus date, not by ID: update, delete and refresh use the
// old BF and DATE_, so a changed BF or date rewrites the same row. ID is tied to the GEN_ORD_ID
// generator; a new order gets BF С and today's date.
DeclaredDataSet orders()
{
    return DeclaredDataSet("pFIBDataSet1")
        .select(QStringLiteral("select * from ord order by date_ desc"))
        .insert(QStringLiteral(
            "INSERT INTO ORD( BF, ID, Y, DATE_, START_DATE, STOP_DATE ) VALUES( :BF, :ID, :Y, "
            ":DATE_, :START_DATE, :STOP_DATE )"))
        .update(QStringLiteral(
            "UPDATE ORD SET BF = :BF, ID = :ID, Y = :Y, DATE_ = :DATE_, START_DATE = "
            ":START_DATE, STOP_DATE = :STOP_DATE WHERE BF = :OLD_BF and DATE_ = :OLD_DATE_"))
        .remove(QStringLiteral("DELETE FROM ORD WHERE BF = :OLD_BF and DATE_ = :OLD_DATE_"))
        .refresh(QStringLiteral(
            "select * from ord WHERE ORD.BF = :OLD_BF and ORD.DATE_ = :OLD_DATE_"))
        .keys("BF;DATE_")
        .generator("ID", "GEN_ORD_ID")
        .fields({DeclaredField("BF").title(Texts::businessField()).defaultValue(QStringLiteral("С"))
                     .emptyAsNull().width(7),
                 DeclaredField("ID").title(Texts::orderNumber()).width(6),
                 DeclaredField("Y").title(Texts::year()).width(6),
                 date("DATE_", Texts::orderDate()).defaultToday().width(17),
                 date("START_DATE", Texts::startDate()).width(12),
                 date("STOP_DATE", Texts::stopDate()).width(12)});
}

// Shared by the select and the refresh so both read rows the same way; its :bf, :id and :y
// parameters carry the names of the order's fields BF, ID and Y, the master of this set.
const char inspectionSelect[] =
    "select firmcheck.*  from firmcheck join firm on firm.id=firmcheck.firm_id where bf=:bf "
    "and ord_id=:id and ord_y=:y";

DeclaredDataSet inspections()
{
    // The refresh is this list query narrowed by the four old key values. The update writes
    // neither FIRM_ID nor the order fields, so those stay as they were when the row was first
    // posted.
    return DeclaredDataSet("pFIBDataSet2")
        .select(QString::fromLatin1(inspectionSelect) + QStringLiteral(" order by n"))
        .insert(QStringLiteral(
            "INSERT INTO FIRMCHECK( ORD_ID, ORD_Y, FIRM_ID, KIND, DATE_, DOCX, N, BF, "
            "CHECK_RESULT ) VALUES( :ORD_ID, :ORD_Y, :FIRM_ID, :KIND, :DATE_, :DOCX, :N, :BF, "
            ":CHECK_RESULT )"))
        .update(QStringLiteral(
            "UPDATE FIRMCHECK SET KIND = :KIND, DATE_ = :DATE_, DOCX = :DOCX, N = :N, "
            "CHECK_RESULT = :CHECK_RESULT WHERE ORD_ID = :OLD_ORD_ID and ORD_Y = :OLD_ORD_Y and "
            "FIRM_ID = :OLD_FIRM_ID and BF = :OLD_BF"))
        .remove(QStringLiteral(
            "DELETE FROM FIRMCHECK WHERE ORD_ID = :OLD_ORD_ID and ORD_Y = :OLD_ORD_Y and "
            "FIRM_ID = :OLD_FIRM_ID and BF = :OLD_BF"))
        .refresh(QStringLiteral("%1 and FIRMCHECK.ORD_ID = :OLD_ORD_ID and FIRMCHECK.ORD_Y = "
                                ":OLD_ORD_Y and FIRMCHECK.FIRM_ID = :OLD_FIRM_ID and "
                                "FIRMCHECK.BF = :OLD_BF")
                     .arg(QString::fromLatin1(inspectionSelect)))
        .keys("ORD_ID;ORD_Y;FIRM_ID;BF")
        .master("pFIBDataSet1")
        .fields({
            DeclaredField("BF").title(Texts::businessField()).noColumn(),
            DeclaredField("ORD_ID").hidden(),
            DeclaredField("ORD_Y").hidden(),
            DeclaredField("FIRM_ID").hidden(),
            // chosen by key: the list shows the name with its ИНН, two firms may share a name
            DeclaredField("Firmname").title(Texts::inspectedFirm()).kind(Db::FieldKind::Text, 50)
                .lookup("FIRM_ID", "fdsFirmList", "FULLNAME")
                .dropDown({{QStringLiteral("NAME"), Texts::firmName(), 250},
                           {QStringLiteral("INN"), Texts::firmInn(), 110}})
                .width(40),
            DeclaredField("N").title(Texts::actNumber()).emptyAsNull().width(8),
            DeclaredField("KIND").hidden().defaultValue(1),
            DeclaredField("KindName").title(Texts::inspectionKind()).kind(Db::FieldKind::Text, 50)
                .lookup("KIND", "pFIBDataSet4", "NAME").width(22),
            date("DATE_", Texts::actDate()).width(11),
            // the act is a document: shown as there or not, read only when viewed
            DeclaredField("DOCX").title(Texts::actText()).columnReadOnly().width(7)
                .displayText([](const QVariant &document) {
                    // Only a null act shows the no-document text; any stored value shows the
                    // document text.
                    return document.isNull() ? Texts::noDocument() : Texts::document();
                }),
            // the results already given are offered, read when the list first opens
            DeclaredField("CHECK_RESULT").title(QStringLiteral("CHECK_RESULT")).longText()
                .picks({Texts::loading()}).freeText().width(34)
                .onDropDown([](Grid::DBGrid *grid, int column) {
                    // The list is asked of FIRMCHECK with an always-true condition, so results
                    // from every inspection are offered, not only those of this order.
                    Framework::FillAutolist(grid, column, QString(), QStringLiteral("FIRMCHECK"),
                                            QStringLiteral("1=1"), QStringLiteral("ASC"), false);
                })});
}

// Findings are keyed by the inspection's order, its act number N and the direction NP_ID. With N
// null the select's n=:n matches nothing, so an inspection without an act number shows no
// findings. Unlike inspections, the update rewrites the key fields, matching on their old values.
DeclaredDataSet directions()
{
    return DeclaredDataSet("fdsCheckNP")
        .select(QStringLiteral(
            "select * from checknp where ord_id=:ord_id and ord_y=:ord_y and n=:n order by np_id"))
        .insert(QStringLiteral(
            "INSERT INTO CHECKNP( ORD_ID, ORD_Y, N, NP_ID, RESULT, NOTICE ) VALUES( :ORD_ID, "
            ":ORD_Y, :N, :NP_ID, :RESULT, :NOTICE )"))
        .update(QStringLiteral(
            "UPDATE CHECKNP SET ORD_ID = :ORD_ID, ORD_Y = :ORD_Y, N = :N, NP_ID = :NP_ID, RESULT "
            "= :RESULT, NOTICE = :NOTICE WHERE ORD_ID = :OLD_ORD_ID and ORD_Y = :OLD_ORD_Y and N "
            "= :OLD_N and NP_ID = :OLD_NP_ID"))
        .remove(QStringLiteral(
            "DELETE FROM CHECKNP WHERE ORD_ID = :OLD_ORD_ID and ORD_Y = :OLD_ORD_Y and N = "
            ":OLD_N and NP_ID = :OLD_NP_ID"))
        .keys("ORD_ID;ORD_Y;N;NP_ID")
        .master("pFIBDataSet2")
        .fields({DeclaredField("ORD_ID").hidden(),
                 DeclaredField("ORD_Y").hidden(),
                 DeclaredField("N").hidden(),
                 DeclaredField("NP_ID").title(Texts::directionNumber()).width(5),
                 DeclaredField("NPname").title(Texts::direction()).kind(Db::FieldKind::Text, 110)
                     .lookup("NP_ID", "NPlist", "FULLNAME").width(50),
                 DeclaredField("RESULT").title(Texts::finding()).longText().width(40),
                 DeclaredField("NOTICE").title(Texts::notice()).longText().width(40)});
}

} // namespace

TfrmOrd::TfrmOrd(const Framework::WindowContext &context, QWidget *parent)
    : TnxChildForm(context, parent)
{
    setObjectName(QStringLiteral("frmOrd"));
    setWindowTitle(Texts::orders());
    // Besides the lookup lists, the grids chain as details: DBGridEh1 holds DBGridEh2 with
    // ToolBar1 in its detail area, and DBGridEh2 holds DBGridEh3.
    declare(Framework::DeclaredWindow("TfrmOrd")
                .dataSet(listDataSet("fdsFirmList", "select id, name, inn, name || ' ('||inn||')' "
                                                    "as fullname from firm order by name"))
                .dataSet(listDataSet("pFIBDataSet4", "select * from checkkind order  by name"))
                .dataSet(listDataSet("NPlist", "select id, id||') '|| substring(name from 1 "
                                               "for 100)||'...' as fullname from np order by id"))
                .dataSet(orders())
                .dataSet(inspections())
                .dataSet(directions())
                .grid(DeclaredGrid("DBGridEh1", "pFIBDataSet1").hint(Texts::orders())
                          .detail("DBGridEh2", 320).detailToolBar("ToolBar1"))
                .grid(DeclaredGrid("DBGridEh2", "pFIBDataSet2").fitToWidth()
                          .columns({"Firmname", "N", "DATE_", "DOCX", "KindName",
                                    "CHECK_RESULT"})
                          .detail("DBGridEh3", 160))
                .grid(DeclaredGrid("DBGridEh3", "fdsCheckNP")));
    fdsFirmList = dataSet(QStringLiteral("fdsFirmList"));
    pFIBDataSet4 = dataSet(QStringLiteral("pFIBDataSet4"));
    NPlist = dataSet(QStringLiteral("NPlist"));
    pFIBDataSet1 = dataSet(QStringLiteral("pFIBDataSet1"));
    pFIBDataSet2 = dataSet(QStringLiteral("pFIBDataSet2"));
    fdsCheckNP = dataSet(QStringLiteral("fdsCheckNP"));
    DBGridEh1 = grid(QStringLiteral("DBGridEh1"));
    DBGridEh2 = grid(QStringLiteral("DBGridEh2"));
    DBGridEh3 = grid(QStringLiteral("DBGridEh3"));
    // The caption uses the displayed ID and date of the given row, so it follows the grid's
    // formats.
    DBGridEh1->setRecordCaption([](const Db::DataSet &orders, int row) {
        return Texts::orderCard().arg(
            orders.displayText(row, orders.fieldIndex(QStringLiteral("ID"))),
            orders.displayText(row, orders.fieldIndex(QStringLiteral("DATE_"))));
    });
    // The actions must exist before buildLayout puts them on the toolbar and the act menu;
    // updateActActions then sets their first state before any data-set signal arrives.
    createActions();
    buildLayout();
    completeCreation();
    offerBusinessFields(DBGridEh1, QStringLiteral("BF"));
    // Each report item chosen runs FirmCheckReport with that item.
    services().addReportsTo(m_menu, [this](QAction *item) { FirmCheckReport(item); });
    updateActActions();
}

TfrmOrd::~TfrmOrd() = default;

void TfrmOrd::createActions()
{
    // Each action belongs to the window with a shortcut context of the window and its children, so
    // Ctrl+O works only while focus is inside this window.
    const auto action = [this](const char *name, const QString &text) {
        auto *made = new QAction(text, this);
        made->setObjectName(QString::fromLatin1(name));
        made->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(made);
        return made;
    };
    FileOpen1 = action("FileOpen1", Texts::loadAct());
    FileOpen1->setToolTip(Texts::loadActHint());
    FileOpen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(FileOpen1, &QAction::triggered, this, &TfrmOrd::FileOpen1Execute);
    aDocPreview = action("aDocPreview", Texts::viewAct());
    connect(aDocPreview, &QAction::triggered, this, &TfrmOrd::aDocPreviewExecute);
    Action1 = action("Action1", Texts::removeAct());
    connect(Action1, &QAction::triggered, this, &TfrmOrd::Action1Execute);
    // The act column menu holds the very same three actions as the toolbar, so one enabled state
    // serves both.
    pmAct = new QMenu(this);
    pmAct->setObjectName(QStringLiteral("pmAct"));
    pmAct->addActions({FileOpen1, aDocPreview, Action1});
    m_menu = new QMenu(Texts::inspectionMenu(), this);
    m_menu->setObjectName(QStringLiteral("N1"));
    Ui::setObjectTag(m_menu, inspectionMenuTag);
}

void TfrmOrd::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGridEh1);
    // The toolbar comes from the grid declaration as part of the detail area; if it is not found,
    // the actions stay reachable through the column menu and the shortcut.
    if (auto *tools = DBGridEh1->detailWidget()->findChild<QToolBar *>(QStringLiteral("ToolBar1"))) {
        tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tools->addActions({FileOpen1, aDocPreview, Action1});
    }
    DBGridEh2->setColumnMenu(act, pmAct);
    // Only drags carrying the firm MIME type are handled; the drop row is ignored, the firm always
    // goes to the current or a new inspection.
    DBGridEh2->addDropHandler(QString::fromLatin1(Ui::FirmMimeType),
                              [this](const QMimeData &data, int) { DBGridEh2DragDrop(data); });
    // Row moves, data changes, open, close, post, delete, reset and state changes can each change
    // whether there is an inspection or whether it has an act.
    for (auto signal : {&Db::DataSet::currentRowChanged, &Db::DataSet::rowDataChanged})
        connect(pFIBDataSet2, signal, this, &TfrmOrd::updateActActions);
    for (auto signal : {&Db::DataSet::resetDone, &Db::DataSet::opened, &Db::DataSet::closed,
                        &Db::DataSet::posted, &Db::DataSet::recordDeleted})
        connect(pFIBDataSet2, signal, this, &TfrmOrd::updateActActions);
    connect(pFIBDataSet2, &Db::DataSet::stateChanged, this, &TfrmOrd::updateActActions);
    // findings belong to an act: one without its number would be refused by the database
    fdsCheckNP->setBeforePost([](Db::DataSet &findings) {
        if (findings.value(QStringLiteral("N")).isNull())
            throw Db::Error(Db::ErrorKind::Check, Texts::actNumberFirst());
    });
}

// True while a new row is being entered, or the open set has at least one row; a closed set, or an
// empty one in browse, gives false.
bool TfrmOrd::hasInspection() const
{
    return pFIBDataSet2->isActive()
        && (pFIBDataSet2->state() == Db::DataSetState::Insert || !pFIBDataSet2->isEmpty());
}

// Loading needs only an inspection; viewing and removing also need a non-null DOCX in the current
// row.
void TfrmOrd::updateActActions()
{
    const bool inspection = hasInspection();
    const bool document = inspection
        && !pFIBDataSet2->isNull(pFIBDataSet2->currentRow(), pFIBDataSet2->fieldIndex(act));
    FileOpen1->setEnabled(inspection);
    aDocPreview->setEnabled(document);
    Action1->setEnabled(document);
}

// Only a browsed row is put into edit; a row in insert or edit is left as it is, so a new
// inspection stays new.
void TfrmOrd::editInspection()
{
    if (pFIBDataSet2->state() == Db::DataSetState::Browse)
        pFIBDataSet2->edit();
}

void TfrmOrd::DBGridEh2DragDrop(const QMimeData &data)
{
    const std::optional<Ui::FirmDragData> firm = Ui::firmFromMimeData(data);
    if (!firm)
        return;
    // A closed or empty order set, or an order still being entered, is refused with a message
    // before anything is asked.
    if (!pFIBDataSet1->isActive() || pFIBDataSet1->isEmpty()
        || pFIBDataSet1->state() == Db::DataSetState::Insert) {
        Framework::showInformation(this, Texts::noOrderForFirm());
        return;
    }
    // The question names the firm and its INN; a refusal changes nothing.
    if (!Framework::askConfirmation(this, Texts::addFirmQuestion().arg(firm->name, firm->inn)))
        return;
    Framework::runGuarded(this, [this, &firm] {
        // a posted inspection keeps its firm (the update never writes it): the firm gets a new
        // inspection, the one being changed is posted first
        if (pFIBDataSet2->state() != Db::DataSetState::Insert) {
            // A pending edit is posted first; if that throws, the lambda stops before append and
            // no new row is made. In insert state the firm just replaces the one of the row being
            // entered.
            pFIBDataSet2->postPending();
            pFIBDataSet2->append();
        }
        // The lookup list is reread when the firm is not in it, so the Firmname column can show
        // the new FIRM_ID.
        if (!fdsFirmList->locate({QStringLiteral("ID")}, {firm->id}))
            fdsFirmList->reopen(); // a firm entered since the list was read
        pFIBDataSet2->setValue(QStringLiteral("FIRM_ID"), firm->id);
    });
}

void TfrmOrd::FileOpen1Execute()
{
    if (!hasInspection())
        return;
    // One existing file only; the filter and the *.docx preset steer toward Word documents, but
    // whatever file is chosen is loaded as it is.
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(Texts::actFilter());
    dialog.setDefaultSuffix(QStringLiteral("docx"));
    dialog.selectFile(QStringLiteral("*.docx"));
    // Cancel or an empty selection does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    FileOpen1Accept(dialog.selectedFiles().constFirst());
}

void TfrmOrd::FileOpen1Accept(const QString &fileName)
{
    // A failure to open or read becomes a user error naming the file. The row is put into edit
    // only after the whole file has been read, so a failed read leaves the inspection untouched.
    Framework::runGuarded(this, [this, &fileName] {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw Ui::UserError(Texts::unreadableAct().arg(fileName, file.errorString()));
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw Ui::UserError(Texts::unreadableAct().arg(fileName, file.errorString()));
        editInspection();
        pFIBDataSet2->setValue(act, bytes);
    });
}

void TfrmOrd::aDocPreviewExecute()
{
    // The enabled state is the guard here; updateActActions keeps it on only when the current
    // inspection has an act.
    if (!aDocPreview->isEnabled())
        return;
    Framework::runGuarded(this, [this] {
        const QByteArray document = pFIBDataSet2->value(act).toByteArray();
        const QString fileName = Ui::writeViewFile(QStringLiteral("Акт"), QStringLiteral("docx"),
                                                   document);
        // The signal goes out before the open is tried, so listeners learn of the file even when
        // no program opens it.
        emit actViewed(fileName);
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)))
            throw Ui::UserError(Texts::actNotOpened());
    });
}

void TfrmOrd::Action1Execute()
{
    // Uses the same enabled guard as viewing, then asks before clearing.
    if (!Action1->isEnabled() || !Framework::askConfirmation(this, Texts::removeActQuestion()))
        return;
    Framework::runGuarded(this, [this] {
        // The act is only set to null in the edited row; the database loses it when the row is
        // posted.
        editInspection();
        pFIBDataSet2->setValue(act, QVariant());
    });
}

void TfrmOrd::FirmCheckReport(QAction *item)
{
    // Each parameter falls back to a null value when there is no order or no inspection, so a
    // report still runs from an empty window. The order's BF goes as text, and the inspection's N
    // goes under Приказ as a string, empty when N is null.
    const bool order = pFIBDataSet1->isActive() && !pFIBDataSet1->isEmpty();
    const bool inspection = order && hasInspection();
    const auto orderValue = [&](const char *field) {
        return order ? pFIBDataSet1->value(QString::fromLatin1(field)) : QVariant();
    };
    const auto inspectionValue = [&](const char *field) {
        return inspection ? pFIBDataSet2->value(QString::fromLatin1(field)) : QVariant();
    };
    const QVariant number = inspectionValue("N");
    Framework::runGuarded(this, [&] {
        services().runReportOf(
            item,
            {{QStringLiteral("Фирма"), inspectionValue("FIRM_ID")},
             {QStringLiteral("НП"), orderValue("BF").toString()},
             {QStringLiteral("Год"), orderValue("Y")},
             {QStringLiteral("Приказ"), number.isNull() ? QString() : number.toString()}},
            this);
    });
}

} // namespace Registers
