/*
 * Builds the persons register: one grid over PERSON joined with the membership of each person's
 * firm, with firm and post lookups and three named filter conditions. The select and the refresh
 * share one column list and join, so a refreshed row carries the same nextnok, rn and state as a
 * freshly read one. The grid draws cells through personCellStyle, which greys persons whose firm
 * state is выбывший and reds a missing or past next assessment against the client's current date.
 * completeCreation comes last, after grid, caption and style are set.
 */
#include "TfrmPerson.h"

#include "RegisterTexts.h"

#include "framework/ColumnColoring.h"
#include "framework/WindowDeclaration.h"
#include "platform/db/DataSet.h"
#include "platform/grid/DBGrid.h"

#include <QDate>
#include <QVBoxLayout>

namespace Registers {

using Framework::DeclaredDataSet;
using Framework::DeclaredField;
using Framework::listDataSet;

namespace {

// The PERSON columns written by insert and update, followed by nextnok, rn and state, which
// neither statement writes and which are shown read-only.
const char personColumns[] =
    "P.ID, P.F, P.I, P.O, P.PHONE, P.CELLPHONE, P.POST_ID, P.COMMENT, P.FIRM_ID, P.NRS_ID, "
    "P.RETRAINING, P.LASTNOK, nextnok, rn, state";

// The refresh reads the membership too, so a person moved to another firm shows that
// firm's state at once.
QString personStatement(const char *tail)
{
    // Being a left join on an always-true condition, each person appears with whatever
    // member(firm_id) yields for the person's own firm, and still appears, with empty membership
    // columns, when it yields nothing.
    return QStringLiteral("SELECT %1 FROM PERSON P left join member(firm_id) as m on 1=1 %2")
        .arg(QString::fromLatin1(personColumns), QString::fromLatin1(tail));
}

// Text columns store an empty entry as null.
DeclaredField text(const char *name, const QString &title)
{
    return DeclaredField(name).title(title).emptyAsNull();
}

DeclaredDataSet persons()
{
    // The overdue condition compares nextnok with the server's current_date, while the red
    // colouring in personCellStyle uses the client's date.
    return DeclaredDataSet("fdsPerson")
        .select(personStatement("order by f,i,o"))
        .refresh(personStatement("WHERE P.ID = :OLD_ID"))
        .insert(QStringLiteral(
            "INSERT INTO PERSON( ID, F, I, O, PHONE, CELLPHONE, POST_ID, COMMENT, FIRM_ID, "
            "NRS_ID, RETRAINING, LASTNOK ) VALUES( :ID, :F, :I, :O, :PHONE, :CELLPHONE, "
            ":POST_ID, :COMMENT, :FIRM_ID, :NRS_ID, :RETRAINING, :LASTNOK )"))
        .update(QStringLiteral(
            "UPDATE PERSON SET F = :F, I = :I, O = :O, PHONE = :PHONE, CELLPHONE = :CELLPHONE, "
            "POST_ID = :POST_ID, COMMENT = :COMMENT, FIRM_ID = :FIRM_ID, NRS_ID = :NRS_ID, "
            "RETRAINING = :RETRAINING, LASTNOK = :LASTNOK WHERE ID = :OLD_ID"))
        .remove(QStringLiteral("DELETE FROM PERSON WHERE ID = :OLD_ID"))
        .updateTable("PERSON")
        .keys("ID")
        .requiredFromMetadata()
        .condition(Texts::conditionRegistered(), QStringLiteral("nrs_id is not null"), true)
        .condition(Texts::conditionOverdue(), QStringLiteral("nextnok<current_date"), false)
        .condition(Texts::conditionActiveMembers(), QStringLiteral("m.state='действующий'"),
                   true)
        .fields({// the database gives the key: one typed here would collide with it later
                 DeclaredField("ID").invisible().readOnly().required(false),
                 text("F", Texts::surname()).required(), // a person has a surname at least
                 text("I", Texts::firstName()),
                 text("O", Texts::patronymic()),
                 DeclaredField("PHONE").title(Texts::workPhone()),
                 DeclaredField("CELLPHONE").title(Texts::mobilePhone()),
                 text("COMMENT", Texts::remarks()).width(30),
                 text("NRS_ID", Texts::specialistNumber()),
                 DeclaredField("RETRAINING").title(Texts::retraining())
                     .displayFormat(QStringLiteral("dd.mm.yyyy")),
                 DeclaredField("FirmName").title(Texts::personFirm()).kind(Db::FieldKind::Text, 20)
                     .lookup("FIRM_ID", "fdsFirm", "NAME").width(15),
                 DeclaredField("PostName").title(Texts::personPost()).kind(Db::FieldKind::Text, 50)
                     .lookup("POST_ID", "fdsPost", "NAME"),
                 DeclaredField("LASTNOK").title(Texts::lastAssessment())
                     .displayFormat(QStringLiteral("dd.mm.yyyy")),
                 DeclaredField("NEXTNOK").title(Texts::nextAssessment()).readOnly()
                     .displayFormat(QStringLiteral("dd.mm.yyyy")),
                 DeclaredField("RN").title(Texts::firmNumber()).readOnly(),
                 DeclaredField("STATE").title(Texts::firmState()).readOnly(),
                 DeclaredField("POST_ID").hidden(),
                 DeclaredField("FIRM_ID").hidden()});
}

// "Иванов И. И."
QString personCaption(const Db::DataSet &persons, int row)
{
    // Every part is read as trimmed text, so blanks count as empty.
    const auto text = [&](const char *field) {
        return persons.value(row, persons.fieldIndex(QString::fromLatin1(field))).toString().trimmed();
    };
    // Surname, then an initial of first name and of patronymic, each skipped when blank: for
    // Иванов, Иван and an empty patronymic only one initial follows the surname.
    QStringList parts{text("F")};
    for (const char *field : {"I", "O"}) {
        if (const QString name = text(field); !name.isEmpty())
            parts.append(Texts::initial().arg(name.left(1)));
    }
    // The final trim drops the space left when the surname itself is empty.
    return Texts::personCard().arg(parts.join(QLatin1Char(' ')).trimmed());
}

} // namespace

TfrmPerson::TfrmPerson(const Framework::WindowContext &context, QWidget *parent)
    : TnxChildForm(context, parent)
{
    setObjectName(QStringLiteral("frmPerson"));
    declare(Framework::DeclaredWindow("TfrmPerson")
                .dataSet(listDataSet("fdsFirm", "select id, name from firm order by name"))
                .dataSet(listDataSet("fdsPost", "select * from post order by name"))
                .dataSet(persons())
                .grid(Framework::DeclaredGrid("DBGridEh1", "fdsPerson")));
    fdsPerson = dataSet(QStringLiteral("fdsPerson"));
    fdsFirm = dataSet(QStringLiteral("fdsFirm"));
    fdsPost = dataSet(QStringLiteral("fdsPost"));
    DBGridEh1 = grid(QStringLiteral("DBGridEh1"));
    DBGridEh1->setRecordCaption(personCaption);
    // The grid is declared again with ownCellStyle set before the provider below is installed.
    Framework::GridDeclaration own;
    own.ownCellStyle = true;
    declareGrid(DBGridEh1, own);
    // The date is taken at each paint, so a window left open past midnight colours by the new day.
    DBGridEh1->setCellStyleProvider([this](const Grid::CellContext &cell, Grid::CellStyle &style) {
        personCellStyle(DBGridEh1, cell, style, QDate::currentDate());
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGridEh1);
    // the conditions are settled before the list is first read, so it is read once
    completeCreation();
}

void personCellStyle(const Grid::DBGrid *grid, const Grid::CellContext &cell,
                     Grid::CellStyle &style, const QDate &today)
{
    // Starts from the column colouring, then overrides the foreground: grey for a выбывший row,
    // and red on the NEXTNOK column, where red wins over grey because it is set last.
    Framework::ColumnColoring(grid, cell, style);
    const Db::DataSet *persons = grid->dataSet();
    // Cells outside the rows or fields, or a grid with no data set, keep only the column
    // colouring.
    if (!persons || cell.row < 0 || cell.field < 0)
        return;
    const int state = persons->fieldIndex(QStringLiteral("STATE"));
    if (state >= 0 && persons->value(cell.row, state).toString() == QStringLiteral("выбывший"))
        style.foreground = QColor(128, 128, 128);
    if (persons->field(cell.field).name == QLatin1String("NEXTNOK")) {
        // an unknown date is as good as overdue
        const QDate next = cell.value.toDate();
        // The comparison is strict: a next date equal to today is not red, only earlier ones,
        // nulls and invalid dates.
        if (cell.value.isNull() || !next.isValid() || next < today)
            style.foreground = QColor(255, 0, 0);
    }
}

} // namespace Registers
