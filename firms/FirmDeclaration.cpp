/*
 * Declares the firm register window. The main dataset fdsFirm reads FIRM joined with
 * member(firm.id) and chv. Lookup list datasets feed its drop-downs, and five detail datasets use
 * fdsFirm as their master. The window also binds grids to the datasets by name and gives the main
 * grid tabs for the details. Small builders give fields their titles, formats and colours.
 * Calculated fields read other columns of the same row through valueOf, and MemberCalc calls the
 * months callback each time it is computed. firmSelectSql and firmRefreshSql share one statement
 * and differ only in its tail.
 */
#include "FirmDeclaration.h"

#include "FirmRules.h"
#include "FirmTexts.h"

#include "framework/ColumnHelpers.h"
#include "platform/db/Decimal.h"

#include <QDate>

namespace Firms {

using Framework::DeclaredDataSet;
using Framework::DeclaredField;
using Framework::listDataSet;
using Framework::DeclaredGrid;

namespace {

const QString dateFormat = QStringLiteral("dd.mm.yyyy");
const QString wholeFormat = QStringLiteral("### ### ###.");
const QString moneyFormat = QStringLiteral("#,##0.");
// Blue marks the billed money columns (BILL_…) and green the paid ones (PAID_…).
const QColor blue(0, 0, 255);
const QColor green(0, 128, 0);

// The head of the firm: the parts of the name that exist, from the person with the lowest
// post (persons without a post last).
const char bossSql[] =
    "(select trim(coalesce(f, '') || coalesce(' ' || nullif(i, ''), '') || "
    "coalesce(' ' || nullif(o, ''), '')) from person where firm_id=firm.id "
    "order by post_id nulls last rows 1) boss";

// Each row carries the firm's columns, chv.amount as CHVMOUNT, the boss subselect and the member
// columns. The left joins keep firms that have no member row or no matching chv row, with nulls in
// those columns. The :bf parameter, declared as BF with an empty default, picks the chv row. The
// tail is either the sort order or the single-row WHERE.
QString firmStatement(const QString &tail)
{
    return QStringLiteral("SELECT firm.*, chv.amount chvmount, %1, member.* FROM FIRM left join "
                          "member(firm.id) on 1=1 left join chv on chv.vv= member.vv and "
                          "chv.odo= member.odo and chv.virda=:bf %2")
        .arg(QString::fromLatin1(bossSql), tail);
}

DeclaredField text(const char *name, const QString &title)
{
    return DeclaredField(name).title(title);
}

DeclaredField wholeAmount(const char *name, const QString &title)
{
    return DeclaredField(name).title(title).displayFormat(wholeFormat);
}

// Money is shown through moneyFormat, edited with two decimals, marked as currency and drawn in
// the given colour; the callers add the title and footer.
DeclaredField money(const char *name, const QString &title, const QColor &color)
{
    return DeclaredField(name).title(title).displayFormat(moneyFormat).editFormat(
        QStringLiteral("0.00")).currency().fontColor(color);
}

// A field missing from the dataset gives a null QVariant instead of an index of -1, so a
// calculated field then shows empty instead of failing.
QVariant valueOf(const Db::DataSet &dataSet, int row, const char *field)
{
    const int index = dataSet.fieldIndex(QString::fromLatin1(field));
    return index < 0 ? QVariant() : dataSet.value(row, index);
}

// First names and patronymics repeat: the drop-down offers those already entered.
DeclaredField namesOfPersons(DeclaredField field)
{
    // The drop-down is filled when it opens through FillAutolist over the person table with the
    // condition 1=1. freeText keeps the entry open to names that are not yet in the list.
    return field.freeText().onDropDown([](Grid::DBGrid *grid, int column) {
        Framework::FillAutolist(grid, column, QString(), QStringLiteral("person"),
                                QStringLiteral("1=1"), QStringLiteral("ASC"), false);
    });
}

// The address block plus two read-only columns: BOSS, which comes from the subselect in the
// statement, and the full ADRESS. SublectName shows the NAME of the fdsSubject row whose key
// matches SUBJECTID; SUBJECTID itself is declared later without a column.
QList<DeclaredField> addressFields()
{
    return {text("POSTALCODE", QStringLiteral("Адрес|индекс")),
            text("CITY", QStringLiteral("Адрес|город")),
            text("DISTRICT", QStringLiteral("Адрес|район")),
            text("LOCALITY", QStringLiteral("Адрес|нас. пункт")),
            text("NUMBER", QStringLiteral("Адрес|дом")),
            text("STREET", QStringLiteral("Адрес|улица")),
            DeclaredField("SublectName").title(QStringLiteral("Адрес|область"))
                .kind(Db::FieldKind::Text, 100).lookup("SUBJECTID", "fdsSubject", "NAME"),
            text("BOSS", QStringLiteral("Руководитель")).readOnly(),
            text("BUILDING", QStringLiteral("Адрес|корпус")),
            text("FLAT", QStringLiteral("Адрес|офис (кв.)")),
            text("ADRESS", QStringLiteral("Адрес|полный")).readOnly(),
            text("ADRESS_FAKT", QStringLiteral("Адрес|фактический")),
            text("COMMENT", QStringLiteral("Примечания")).longText()};
}

// The columns with an empty title are the billed amounts that sit next to their paid columns. Most
// sums get a Sum footer over the grid.
QList<DeclaredField> fundFields(const std::function<int()> &months)
{
    return {
        wholeAmount("VV", QStringLiteral("КФ|ВВ|начислено")).footer(Grid::FooterKind::Sum),
        money("BILL_VV", QString(), blue),
        money("PAID_VV", QStringLiteral("КФ|ВВ|оплачено"), green).footer(Grid::FooterKind::Sum),
        wholeAmount("ODO", QStringLiteral("КФ|ОДО|начислено")).footer(Grid::FooterKind::Sum),
        money("BILL_ODO", QString(), blue),
        money("PAID_ODO", QStringLiteral("КФ|ОДО|оплачено"), green).footer(Grid::FooterKind::Sum),
        text("CHVMOUNT", QStringLiteral("ВИРДА|Членские в месяц")),
        money("BILL_CHV", QString(), blue).footer(Grid::FooterKind::Sum),
        money("PAID_CHV", QStringLiteral("ВИРДА|членские|оплачено"), green)
            .footer(Grid::FooterKind::Sum),
        DeclaredField("BALANS_CHV").displayFormat(moneyFormat).footer(Grid::FooterKind::Sum),
        text("DANGER", QStringLiteral("ВИРДА|Опасные")),
        text("STATE", QStringLiteral("Состояние")),
        text("INSURANCE_COMPANY", QStringLiteral("Страховая компания")),
        text("INSURE_DATE", QStringLiteral("Страховка|дата")).displayFormat(dateFormat),
        text("INSURE_SUM", QStringLiteral("Страховка|сумма")),
        text("ENTER_DATE", QStringLiteral("ВИРДА|дата вступления")).displayFormat(dateFormat),
        // the dues billed for the months chosen in the months selector
        DeclaredField("MemberCalc").title(QStringLiteral("ВИРДА|членские|начислено"))
            .kind(Db::FieldKind::BigInt).displayFormat(wholeFormat).footer(Grid::FooterKind::Sum)
            .calculated([months](const Db::DataSet &firms, int row) -> QVariant {
                // The dues are multiplied by the months chosen at the moment of computing, so a
                // different choice changes the result on the next computation. For example,
                // CHVMOUNT 1500 with 3 months gives 4500. A firm without a chv row stays null, not
                // 0.
                const QVariant dues = valueOf(firms, row, "CHVMOUNT");
                return dues.isNull() ? QVariant() : QVariant(dues.toLongLong() * months());
            }),
        DeclaredField("InsureDays").title(QStringLiteral("Страховка|осталось"))
            .kind(Db::FieldKind::Integer)
            .calculated([](const Db::DataSet &firms, int row) {
                // Today's date is taken on every computation, so the days left move with the
                // calendar and are not read from the database.
                return insureDays(valueOf(firms, row, "INSURE_DATE"), QDate::currentDate());
            }),
        text("REG_DATE", QStringLiteral("Дата гос. регистрации")).displayFormat(dateFormat),
        wholeAmount("OLDCF", QStringLiteral("КФ|старый")).footer(Grid::FooterKind::Sum),
        wholeAmount("ODO_NR", QStringLiteral("КФ|ОДО|не распределено"))
            .footer(Grid::FooterKind::Sum),
        wholeAmount("VV_NR", QStringLiteral("КФ|ВВ|не распределено"))
            .footer(Grid::FooterKind::Sum),
        DeclaredField("CFdelta").title(QStringLiteral("КФ|не распределено"))
            .kind(Db::FieldKind::BigInt).displayFormat(wholeFormat).footer(Grid::FooterKind::Sum)
            .calculated([](const Db::DataSet &firms, int row) {
                // The five fund columns are passed as they are, nulls included, and the rules in
                // FirmRules decide the result.
                return cfDelta(valueOf(firms, row, "OLDCF"), valueOf(firms, row, "VV"),
                               valueOf(firms, row, "ODO"), valueOf(firms, row, "VV_NR"),
                               valueOf(firms, row, "ODO_NR"));
            }),
        DeclaredField("ID").required(),
        DeclaredField("Insurer").title(QStringLiteral("Страховка|Страховщик"))
            .kind(Db::FieldKind::Text, 100).lookup("IRN", "fdsInsurer", "NAME", "RN")};
}

QList<DeclaredField> firmFields(const std::function<int()> &months)
{
    // The fields are declared in this order. OPF has no column of its own and defaults to "ООО";
    // the user sees and picks it through the OPF_Name lookup, which matches on SHORT_NAME.
    QList<DeclaredField> fields{
        DeclaredField("OPF").title(QStringLiteral("ОПФ")).required()
            .defaultValue(QStringLiteral("ООО")).noColumn(),
        DeclaredField("OPF_Name").title(QStringLiteral("ОПФ")).required()
            .kind(Db::FieldKind::Text, 10).lookup("OPF", "fdsOPF", "SHORT_NAME", "SHORT_NAME"),
        text("NAME", QStringLiteral("Название фирмы")).required().footer(Grid::FooterKind::Count),
        text("SHORTNAME", QStringLiteral("Краткое название")),
        text("LICENSE", QStringLiteral("Лицензия")),
        text("WEB", QStringLiteral("Интернет|Сайт")),
        text("EMAIL", QStringLiteral("Интернет|E-mail")),
        text("AFFILANT", QStringLiteral("Аффилант")).defaultValue(false)};
    // The address fields come right after the firm's name, web and affiliation fields, then the
    // INN and OGRN block, then the fund fields.
    fields += addressFields();
    fields += {text("INN", QStringLiteral("ИНН")).required(),
               text("OGRN", QStringLiteral("ОГРН")).required(),
               text("CONTROL_DATE", QStringLiteral("Дата проверки")).displayFormat(dateFormat),
               text("RN", QStringLiteral("ВИРДА|№")),
               text("NUCLEAR", QStringLiteral("ВИРДА|Атомные"))};
    fields += fundFields(months);
    // fields without a column: set through their look-ups, or keeping their defaults
    fields += {text("CHECKED", QStringLiteral("В реестре")).defaultValue(true).noColumn(),
               DeclaredField("SUBJECTID").noColumn(),
               text("EMP_HI_COUNT", QStringLiteral("Кол-во работников|с высшем образованием"))
                   .defaultValue(0).noColumn(),
               text("EMP_TECHO_COUNT",
                    QStringLiteral("Кол-во работников|со средне-техническим образованием"))
                   .defaultValue(0).noColumn(),
               text("EMP_WORKER_COUNT", QStringLiteral("Кол-во работников|рабочих"))
                   .defaultValue(0).noColumn(),
               text("EMP_COUNT", QStringLiteral("Кол-во работников|Всего")).noColumn(),
               text("WORK_AREA", QStringLiteral("Вид  деятельности")).noColumn(),
               DeclaredField("IRN").hidden()};
    return fields;
}

// Rows are keyed by ID, which is drawn from GEN_FIRM_ID. changedColumnsOnly and
// readOnlyBeyondUpdateTable restrict writing to FIRM's own columns. The joined member, chv and
// boss columns are therefore read but never written. The insert names its columns explicitly.
DeclaredDataSet firmDataSet(const std::function<int()> &months)
{
    // the window reads the register itself: one that cannot be read leaves the window open
    return DeclaredDataSet("fdsFirm")
        .openedByWindow()
        .select(firmSelectSql())
        .refresh(firmRefreshSql())
        .updateTable("FIRM")
        .keys("ID")
        .changedColumnsOnly()
        .insert(QStringLiteral(
            "INSERT INTO FIRM (ID, OPF, NAME, INN, OGRN, LICENSE, WEB, EMAIL, AFFILANT, CHECKED, "
            "POSTALCODE, CITY, DISTRICT, LOCALITY, NUMBER, BUILDING, STREET, SUBJECTID, "
            "EMP_HI_COUNT, EMP_TECHO_COUNT, EMP_WORKER_COUNT, EMP_COUNT, FLAT, ADRESS_FAKT, "
            "COMMENT, VIDS, CONTROL_DATE, ADRESS, WORK_AREA, INSURANCE_COMPANY, REG_DATE, "
            "MODIFIED, SHORTNAME, OLDCF, VV_NR, ODO_NR, NICKNAME, IRN) VALUES (:ID, :OPF, :NAME, "
            ":INN, :OGRN, :LICENSE, :WEB, :EMAIL, :AFFILANT, :CHECKED, :POSTALCODE, :CITY, "
            ":DISTRICT, :LOCALITY, :NUMBER, :BUILDING, :STREET, :SUBJECTID, :EMP_HI_COUNT, "
            ":EMP_TECHO_COUNT, :EMP_WORKER_COUNT, :EMP_COUNT, :FLAT, :ADRESS_FAKT, :COMMENT, "
            ":VIDS, :CONTROL_DATE, :ADRESS, :WORK_AREA, :INSURANCE_COMPANY, :REG_DATE, "
            ":MODIFIED, :SHORTNAME, :OLDCF, :VV_NR, :ODO_NR, :NICKNAME, :IRN)"))
        .remove(QStringLiteral("DELETE FROM FIRM WHERE ID = :OLD_ID"))
        .generator("ID", "GEN_FIRM_ID")
        .readOnlyBeyondUpdateTable()
        .condition(Texts::conditionMembers(), QStringLiteral("member.rn>0"), true)
        .condition(Texts::conditionActive(), QStringLiteral("state='действующий'"), true)
        .parameter("BF", QString())
        .fields(firmFields(months));
}

// Columns shown under their own names.
QList<DeclaredField> columnsOf(std::initializer_list<const char *> names)
{
    // Each name becomes a field with no title or format, so the grid shows the column under its
    // own name.
    QList<DeclaredField> fields;
    for (const char *name : names)
        fields.append(DeclaredField(name));
    return fields;
}

DeclaredDataSet movements()
{
    // The :id parameter ties the rows to the current firm of the master fdsFirm. The key has five
    // parts, and the update and delete match the old value of each. The update can therefore
    // change any key column of a row. No generator is declared, so ID comes from the user.
    return DeclaredDataSet("fdsPI")
        .select(QStringLiteral("select * from p_i where firm_id=:id"))
        .updateTable("P_I")
        .keys("ID;DATE_;BUSINESS;KIND;FIRM_ID")
        .insert(QStringLiteral(
            "INSERT INTO P_I (ID, DATE_, BUSINESS, KIND, DECISION_ID, RN, NEWVIRDA, CF2NEWVIRDA, "
            "CF4, CF14, FIRM_ID, NUCLEAR, DANGER, VV, ODO, INSURE_DATE, INSURE_SUM, TIMING) "
            "VALUES (:ID, :DATE_, :BUSINESS, :KIND, :DECISION_ID, :RN, :NEWVIRDA, :CF2NEWVIRDA, "
            ":CF4, :CF14, :FIRM_ID, :NUCLEAR, :DANGER, :VV, :ODO, :INSURE_DATE, :INSURE_SUM, "
            ":TIMING)"))
        .update(QStringLiteral(
            "UPDATE P_I SET ID = :ID, DATE_ = :DATE_, BUSINESS = :BUSINESS, KIND = :KIND, "
            "DECISION_ID = :DECISION_ID, RN = :RN, NEWVIRDA = :NEWVIRDA, CF2NEWVIRDA = "
            ":CF2NEWVIRDA, CF4 = :CF4, CF14 = :CF14, FIRM_ID = :FIRM_ID, NUCLEAR = :NUCLEAR, "
            "DANGER = :DANGER, VV = :VV, ODO = :ODO, INSURE_DATE = :INSURE_DATE, INSURE_SUM = "
            ":INSURE_SUM, TIMING = :TIMING WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and "
            "BUSINESS = :OLD_BUSINESS and KIND = :OLD_KIND and FIRM_ID = :OLD_FIRM_ID"))
        .remove(QStringLiteral(
            "DELETE FROM P_I WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = "
            ":OLD_BUSINESS and KIND = :OLD_KIND and FIRM_ID = :OLD_FIRM_ID"))
        .master("fdsFirm")
        .fields({text("ID", QStringLiteral("Протокол|номер")),
                 text("DATE_", QStringLiteral("Протокол|дата")).defaultToday()
                     .displayFormat(dateFormat),
                 text("BUSINESS", QStringLiteral("Протокол|ВИРДА"))
                     .defaultValue(QStringLiteral("С")),
                 DeclaredField("PKindName").title(QStringLiteral("Протокол|вид"))
                     .kind(Db::FieldKind::Text, 50).lookup("KIND", "fdsPKind", "NAME"),
                 // a new decision asks for its kind and decision by name before it is sent
                 text("KIND", QStringLiteral("Протокол|вид")).hidden().defaultValue(-1),
                 DeclaredField("DecName").title(QStringLiteral("Протокол|движение"))
                     .kind(Db::FieldKind::Text, 100).lookup("DECISION_ID", "fdsDecision", "NAME"),
                 text("RN", QStringLiteral("Реестровый №")),
                 DeclaredField("DECISION_ID").hidden().defaultValue(-2),
                 text("NEWVIRDA", QStringLiteral("Переход|ВИРДА")),
                 text("CF2NEWVIRDA", QStringLiteral("Переход|перечислено в КФ")),
                 text("CF4", QStringLiteral("Переход|возвращено")),
                 text("CF14", QStringLiteral("Переход|подлежит возврату")),
                 DeclaredField("FIRM_ID").hidden(),
                 text("NUCLEAR", QStringLiteral("Атомные")).defaultValue(false),
                 text("DANGER", QStringLiteral("Опасные")).defaultValue(false),
                 text("VV", QStringLiteral("ВВ")),
                 text("ODO", QStringLiteral("ОДО")),
                 text("INSURE_DATE", QStringLiteral("Страховка|дата")).displayFormat(dateFormat),
                 text("INSURE_SUM", QStringLiteral("Страховка|сумма")),
                 text("TIMING", QStringLiteral("Срок"))});
}

DeclaredDataSet payments()
{
    // :MAS_ID is the master firm's ID. The ID is drawn from GEN_PAY_ID before posting, and
    // required fields are taken from the table's metadata. The refresh reads back the one row by
    // its old ID within the same firm. The condition limits the list to payments dated up to
    // today.
    return DeclaredDataSet("fdsPay")
        .select(QStringLiteral("SELECT * FROM PAY where firm_id=:MAS_ID order by kind, paydate desc"))
        .refresh(QStringLiteral(
            "SELECT * FROM PAY where(  firm_id=:MAS_ID ) and (     PAY.ID = :OLD_ID )"))
        .updateTable("PAY")
        .keys("ID")
        .insert(QStringLiteral(
            "INSERT INTO PAY (ID, FIRM_ID, PAYDATE, KIND, COST, DESCR, BF, Y) VALUES (:ID, "
            ":FIRM_ID, :PAYDATE, :KIND, :COST, :DESCR, :BF, :Y)"))
        .update(QStringLiteral(
            "UPDATE PAY SET ID = :ID, FIRM_ID = :FIRM_ID, PAYDATE = :PAYDATE, KIND = :KIND, "
            "COST = :COST, DESCR = :DESCR, BF = :BF, Y = :Y WHERE ID = :OLD_ID"))
        .remove(QStringLiteral("DELETE FROM PAY WHERE ID = :OLD_ID"))
        .generator("ID", "GEN_PAY_ID", Db::GeneratorTiming::BeforePost)
        .requiredFromMetadata()
        .master("fdsFirm")
        .condition(Texts::conditionToday(), QStringLiteral("paydate<=current_date"), true)
        .fields({text("PAYDATE", QStringLiteral("Дата")).displayFormat(dateFormat)
                     .defaultToday(),
                 text("COST", QStringLiteral("Сумма")).currency().editFormat(QStringLiteral("0."))
                     .footer(Grid::FooterKind::Sum),
                 DeclaredField("PayKind").kind(Db::FieldKind::Text, 50)
                     .lookup("KIND", "fdsPayKind", "NAME", "CODE"),
                 text("DESCR", QStringLiteral("Описание")),
                 text("BF", QStringLiteral("ВИРДА")),
                 text("Y", QStringLiteral("Год")),
                 DeclaredField("ID").noColumn(),
                 DeclaredField("FIRM_ID").noColumn(),
                 DeclaredField("KIND").hidden().defaultValue(QStringLiteral("членские"))});
}

DeclaredDataSet persons()
{
    // Sorted by post_id, the same order in which the boss subselect picks the head of the firm.
    // The update sets every column except ID, so a person's key stays fixed once inserted.
    return DeclaredDataSet("fdsPerson")
        .select(QStringLiteral("SELECT * from person where firm_id=:MAS_ID order by post_id"))
        .updateTable("PERSON")
        .keys("ID")
        .changedColumnsOnly()
        .insert(QStringLiteral(
            "INSERT INTO PERSON (ID, F, I, O, PHONE, CELLPHONE, POST_ID, COMMENT, FIRM_ID, "
            "NRS_ID, LASTNOK) VALUES (:ID, :F, :I, :O, :PHONE, :CELLPHONE, :POST_ID, :COMMENT, "
            ":FIRM_ID, :NRS_ID, :LASTNOK)"))
        .update(QStringLiteral(
            "UPDATE PERSON SET F = :F, I = :I, O = :O, PHONE = :PHONE, CELLPHONE = :CELLPHONE, "
            "POST_ID = :POST_ID, COMMENT = :COMMENT, FIRM_ID = :FIRM_ID, NRS_ID = :NRS_ID, "
            "LASTNOK = :LASTNOK WHERE ID = :OLD_ID"))
        .remove(QStringLiteral("DELETE FROM PERSON WHERE ID = :OLD_ID"))
        .master("fdsFirm")
        .fields({DeclaredField("PostName").title(QStringLiteral("Должность"))
                     .kind(Db::FieldKind::Text, 100).lookup("POST_ID", "fdsPost", "NAME"),
                 DeclaredField("ID"),
                 text("F", QStringLiteral("Фамилия")),
                 namesOfPersons(text("I", QStringLiteral("Имя"))),
                 namesOfPersons(text("O", QStringLiteral("Отчество"))),
                 text("PHONE", QStringLiteral("Телефон|рабочий")),
                 text("CELLPHONE", QStringLiteral("Телефон|мобильный")),
                 text("COMMENT", QStringLiteral("Примечание")),
                 DeclaredField("NRS_ID"),
                 DeclaredField("RETRAINING"),
                 // the next assessment follows from the last one the staff enter
                 DeclaredField("LASTNOK").title(QStringLiteral("Дата НОК|последняя"))
                     .displayFormat(dateFormat),
                 DeclaredField("NEXTNOK").title(QStringLiteral("Дата НОК|следующая")).readOnly()
                     .displayFormat(dateFormat),
                 DeclaredField("POST_ID").hidden(),
                 DeclaredField("FIRM_ID").hidden()});
}

DeclaredDataSet phones()
{
    // The key is the firm and the number, and the update matches on their old values, so a phone
    // number can be corrected in place.
    return DeclaredDataSet("fdsPhone")
        .select(QStringLiteral("SELECT * FROM phone where firm_id=:id"))
        .updateTable("PHONE")
        .keys("FIRM_ID;NUMER")
        .insert(QStringLiteral(
            "INSERT INTO PHONE (FIRM_ID, NUMER, COMMENT) VALUES (:FIRM_ID, :NUMER, :COMMENT)"))
        .update(QStringLiteral(
            "UPDATE PHONE SET FIRM_ID = :FIRM_ID, NUMER = :NUMER, COMMENT = :COMMENT WHERE "
            "FIRM_ID = :OLD_FIRM_ID and NUMER = :OLD_NUMER"))
        .remove(QStringLiteral(
            "DELETE FROM PHONE WHERE FIRM_ID = :OLD_FIRM_ID and NUMER = :OLD_NUMER"))
        .master("fdsFirm")
        .fields(columnsOf({"FIRM_ID", "NUMER", "COMMENT"}));
}

DeclaredDataSet inspections()
{
    // the inspections are managed in the orders window: here the update writes the act
    // and its result only
    return DeclaredDataSet("fdsFirmCheck")
        .select(QStringLiteral(
            "SELECT * from firmcheck where firm_id=:MAS_ID order by date_ desc"))
        .updateTable("FIRMCHECK")
        .keys("ORD_ID;ORD_Y;FIRM_ID;BF")
        .insert(QStringLiteral(
            "INSERT INTO FIRMCHECK (ORD_ID, ORD_Y, FIRM_ID, KIND, DATE_, DOCX, N, BF, "
            "CHECK_RESULT) VALUES (:ORD_ID, :ORD_Y, :FIRM_ID, :KIND, :DATE_, :DOCX, :N, :BF, "
            ":CHECK_RESULT)"))
        .update(QStringLiteral(
            "UPDATE FIRMCHECK SET KIND = :KIND, DATE_ = :DATE_, DOCX = :DOCX, N = :N, "
            "CHECK_RESULT = :CHECK_RESULT WHERE ORD_ID = :OLD_ORD_ID and ORD_Y = :OLD_ORD_Y and "
            "FIRM_ID = :OLD_FIRM_ID and BF = :OLD_BF"))
        .remove(QStringLiteral(
            "DELETE FROM FIRMCHECK WHERE ORD_ID = :OLD_ORD_ID and ORD_Y = :OLD_ORD_Y and "
            "FIRM_ID = :OLD_FIRM_ID and BF = :OLD_BF"))
        .master("fdsFirm")
        .fields(columnsOf({"ORD_ID", "ORD_Y", "FIRM_ID", "BF", "N", "KIND", "DATE_"})
                + QList<DeclaredField>{
                    // the act is a document: shown as there or not, read only when opened
                    DeclaredField("DOCX").displayText([](const QVariant &act) {
                        // Only whether the document is null is tested; its contents are not shown.
                        return act.isNull() ? Texts::noDocument() : Texts::document();
                    }),
                    text("CHECK_RESULT", QString()).longText()});
}

} // namespace

// Sorted by the short name in upper case, so the case of letters does not change the order; the
// main grid's sort mark is on SHORTNAME as well.
QString firmSelectSql()
{
    return firmStatement(QStringLiteral("order by upper(firm.shortname)"));
}

// The same columns for the single firm whose old ID is given, used to read a row back after it is
// written.
QString firmRefreshSql()
{
    return firmStatement(QStringLiteral("WHERE FIRM.ID = :OLD_ID"));
}

// Every lookup dataset named in a field is declared here by the same name: fdsOPF, fdsSubject,
// fdsInsurer, fdsPKind, fdsDecision, fdsPost and fdsPayKind. The details name fdsFirm as their
// master. Each grid is bound to its dataset by name, and the main grid's tabs refer to the detail
// grids by theirs.
Framework::DeclaredWindow firmWindow(const std::function<int()> &months)
{
    return Framework::DeclaredWindow("TfrmFirm")
        .dataSet(listDataSet("fdsOPF", "SELECT SHORT_NAME, NAME, NAME_R FROM OPF"))
        .dataSet(listDataSet("fdsSubject", "SELECT ID, NAME FROM SUBJECT"))
        .dataSet(listDataSet("fdsInsurer", "select rn, name from insurer order by name"))
        .dataSet(listDataSet("fdsPKind", "select * from pkind"))
        .dataSet(listDataSet("fdsDecision", "select * from decision order by name"))
        .dataSet(listDataSet("fdsPost", "SELECT ID, NAME FROM POST order by id"))
        .dataSet(listDataSet("fdsPayKind", "select * from pay_kind order by 1"))
        .dataSet(firmDataSet(months))
        .dataSet(movements())
        .dataSet(payments())
        .dataSet(persons())
        .dataSet(phones())
        .dataSet(inspections())
        .grid(DeclaredGrid("DBGridEh1", "fdsFirm").hint(Texts::firms()).confirmDelete()
                  .sortMark("SHORTNAME")
                  .detailTabs({{Texts::movements(), "DBGridEh2"},
                               {Texts::payments(), "DBGridEh8"},
                               {Texts::contacts(), "DBGridEh3"},
                               {Texts::phones(), "DBGridEh4"},
                               {Texts::inspections(), "DBGridEh5"}},
                              400))
        .grid(DeclaredGrid("DBGridEh2", "fdsPI"))
        .grid(DeclaredGrid("DBGridEh8", "fdsPay"))
        .grid(DeclaredGrid("DBGridEh3", "fdsPerson"))
        .grid(DeclaredGrid("DBGridEh4", "fdsPhone"))
        .grid(DeclaredGrid("DBGridEh5", "fdsFirmCheck"));
}

} // namespace Firms
