/*
 * Turns each FirmPlan into one FIRM row of 34 values. write prepares the insert once and hands
 * each firm and its index to row. row appends the column groups from names, the site and mail,
 * registration, address and staffAndFunds in the statement's column order. Each firm draws from
 * its own random stream, forked by its id. The serial inside the ИНН is the exception: it comes
 * from the firm's index and one offset drawn at construction. The CONTROL_DATE column reads
 * firm.lastCheck, so the inspection plan has to be filled before write runs.
 */
#include "FirmWriter.h"

#include "BulkLoader.h"
#include "DemoWords.h"
#include "TaxNumbers.h"

namespace DemoData {

using Words::text;

namespace {

// Serial = (index × 7919 + offset) mod 100000. Because 7919 shares no factor with 100000, indexes
// below 100000 never collide. For example, with offset 5, index 0 gives 5, index 1 gives 7924 and
// index 13 gives 102952 mod 100000 = 2952.
constexpr qint64 SerialRange = 100000; // five digits of a record number
constexpr qint64 SerialStep = 7919;    // prime to SerialRange: distinct firms, distinct serials

const char *const kMailboxes[] = {"info", "office", "mail", "priem", "sekretar"};
const char *const kComments[] = {
    "Сведения о специалистах обновлены",
    "Запрошены копии договоров страхования",
    "Смена юридического адреса",
    "Направлено уведомление о задолженности по членским взносам",
    "Документы для внесения изменений приняты",
};
const int kOldFundAmounts[] = {150000, 300000, 500000, 1000000, 1500000};

// Gives a null column when the value is absent. Callers draw every value whether or not it is
// used, so a firm's later draws do not shift with its earlier flags.
QVariant either(bool present, const QVariant &value)
{
    return present ? value : QVariant();
}

} // namespace

FirmWriter::FirmWriter(const DemoPlan &plan, const DemoRandom &random)
    : m_plan(plan)
    , m_random(random)
    , m_serialOffset(random.fork(0).below(SerialRange))
{
}

void FirmWriter::write(BulkLoader &loader) const
{
    auto insert = loader.createStatement(QStringLiteral(
        "insert into FIRM (ID, OPF, NAME, SHORTNAME, WEB, EMAIL, INN, OGRN, LICENSE, REG_DATE,"
        " AFFILANT, CHECKED, POSTALCODE, SUBJECTID, CITY, DISTRICT, LOCALITY, STREET, NUMBER,"
        " BUILDING, FLAT, ADRESS_FAKT, COMMENT, EMP_HI_COUNT, EMP_TECHO_COUNT, EMP_WORKER_COUNT,"
        " EMP_COUNT, CONTROL_DATE, WORK_AREA, INSURANCE_COMPANY, IRN, OLDCF, VV_NR, ODO_NR)"
        " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
        " ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < int(m_plan.firms.size()); ++i)
        loader.insert(*insert, row(m_plan.firms[i], i));
}

QVariantList FirmWriter::row(const FirmPlan &firm, int index) const
{
    DemoRandom random = m_random.fork(quint64(firm.id));
    QString domain;
    QVariantList values{firm.id};
    // names also fills domain, which the WEB and EMAIL values below are built from.
    values << names(firm, random, domain);
    const bool hasSite = random.percent(55);
    values << either(hasSite, QStringLiteral("www.%1.ru").arg(domain));
    const bool hasMail = random.percent(90);
    const QString mailbox = text(random.pick(kMailboxes));
    values << either(hasMail, QStringLiteral("%1@%2.ru").arg(mailbox, domain));
    values << registration(firm, index, random);
    values << address(firm, random);
    values << staffAndFunds(firm, random);
    return values;
}

// OPF, NAME, SHORTNAME; the site and mail domain made of the name
QVariantList FirmWriter::names(const FirmPlan &firm, DemoRandom &random, QString &domain) const
{
    const auto forms = Words::legalForms();
    // The legal form is chosen in proportion to each form's weight.
    const int form = random.weighted(int(forms.count),
                                     [&forms](int i) { return forms[size_t(i)].weight; });
    const Words::FirmKind &kind = random.pickFrom(Words::firmKinds());
    QString core = text(random.pickFrom(Words::firmNameStarts()));
    core += text(random.pickFrom(Words::firmNameEnds()));
    core += text(random.pickFrom(Words::firmNameSuffixes()));
    // The domain is the transliterated core name with its spaces removed. Firms of a nonzero field
    // get "-proekt" appended.
    domain = Words::transliterated(core).remove(QLatin1Char(' '));
    if (firm.field != 0)
        domain += QStringLiteral("-proekt");
    // When the kind's full name is empty, NAME and SHORTNAME are both the bare core. Otherwise the
    // core goes in «» after the full name in NAME and after the abbreviation in SHORTNAME.
    if (*kind.full == 0)
        return {text(forms[size_t(form)].shortName), core, core};
    return {text(forms[size_t(form)].shortName),
            QStringLiteral("%1 «%2»").arg(text(kind.full), core),
            QStringLiteral("%1 «%2»").arg(text(kind.abbreviation), core)};
}

// INN, OGRN, LICENSE, REG_DATE, AFFILANT, CHECKED
QVariantList FirmWriter::registration(const FirmPlan &firm, int index, DemoRandom &random) const
{
    const Words::Region &region = Words::regions()[size_t(firm.region)];
    const qint64 office = random.between(1, 46);
    const qint64 serial = (qint64(index) * SerialStep + m_serialOffset) % SerialRange;
    // The ИНН base is the region id, a two-digit office and a five-digit serial. Region 77, office
    // 12 and serial 2952 give 7712 × 100000 + 2952 = 771202952, which makeInn completes.
    const qint64 inn = TaxNumbers::makeInn(
        (qint64(region.id) * 100 + office) * SerialRange + serial);
    const QDate registered = registrationDate(firm, random);
    // The ОГРН base starts with 1 and the two-digit registration year, then the region, the office
    // and five random digits. A registration in 2005 gives 105, then 10577 for region 77, then
    // 1057712 for office 12, then × 100000 plus the draw.
    const qint64 ogrn = TaxNumbers::makeOgrn(
        (((100 + registered.year() % 100) * 100 + region.id) * 100 + office) * SerialRange
        + random.below(SerialRange));
    // A license is given only for registrations before 2010, and then to 40% of them. The license
    // text is built either way.
    const bool licensed = registered.year() < 2010 && random.percent(40);
    const QString license = QStringLiteral("ГС-%1-%2-02-1027-0-%3-%4-1")
                                .arg(1 + random.below(6))
                                .arg(region.id, 2, 10, QLatin1Char('0'))
                                .arg(inn)
                                .arg(random.below(100000), 6, 10, QLatin1Char('0'));
    // AFFILANT is true for about 3% of firms, and CHECKED is false for about 3%.
    return {inn, ogrn, either(licensed, license), registered, random.percent(3),
            !random.percent(3)};
}

// between the start of the ОГРН register and two months before the firm joined
QDate FirmWriter::registrationDate(const FirmPlan &firm, DemoRandom &random) const
{
    const QDate earliest(2002, 8, 1);
    const QDate admitted = firm.admitted(m_plan);
    // A firm never admitted is placed up to 180 days before the plan's last day. If the window
    // would end on or before 2002-08-01, it becomes the 30 days after that date.
    QDate latest = admitted.isValid() ? admitted.addDays(-60) : m_plan.lastDay.addDays(-180);
    if (latest <= earliest)
        latest = earliest.addDays(30);
    // The + 1 lets the latest day itself be drawn.
    return earliest.addDays(random.below(earliest.daysTo(latest) + 1));
}

// POSTALCODE, SUBJECTID, CITY, DISTRICT, LOCALITY, STREET, NUMBER, BUILDING, FLAT, ADRESS_FAKT
QVariantList FirmWriter::address(const FirmPlan &firm, DemoRandom &random) const
{
    const Words::Region &region = Words::regions()[size_t(firm.region)];
    // Firms in the two region ids treated as federal cities are never rural and never get a
    // district.
    const bool federalCity = region.id == 77 || region.id == 78;
    const bool rural = !federalCity && random.percent(20);
    // The postal code is the region's three-digit prefix followed by three drawn digits. Prefix
    // 101 with a draw of 23 gives 101023.
    const qint64 postalCode = region.postalPrefix * 1000 + random.between(1, 999);
    const QString street = text(random.pickFrom(Words::streets()));
    const int house = int(random.between(1, 180));
    const bool hasDistrict = rural || (!federalCity && random.percent(15));
    const QString district = text(random.pickFrom(Words::districts()));
    const QString locality = text(random.pickFrom(Words::localities()));
    const bool hasBuilding = random.percent(15);
    const qint64 building = random.between(1, 6);
    const bool hasFlat = random.percent(45);
    const qint64 floor = random.between(1, 9);
    // The flat number joins the floor and the flat on that floor: floor 3, flat 17 gives 317.
    const qint64 flat = floor * 100 + random.between(1, 40);
    const bool hasActual = random.percent(20);
    const qint64 actualCode = region.postalPrefix * 1000 + random.between(1, 999);
    const QString actualStreet = text(random.pickFrom(Words::streets()));
    const QString actual = QStringLiteral("%1, г. %2, %3, д. %4")
                               .arg(actualCode)
                               .arg(text(region.city), actualStreet)
                               .arg(random.between(1, 120));
    // Rural firms get LOCALITY and a district but no CITY; every other firm gets CITY and no
    // LOCALITY.
    return {postalCode, region.id, either(!rural, text(region.city)),
            either(hasDistrict, district), either(rural, locality), street, house,
            either(hasBuilding, QString::number(building)), either(hasFlat, QString::number(flat)),
            either(hasActual, actual)};
}

// COMMENT, the staff counts, CONTROL_DATE, WORK_AREA, insurance, OLDCF, VV_NR, ODO_NR
QVariantList FirmWriter::staffAndFunds(const FirmPlan &firm, DemoRandom &random) const
{
    const bool hasComment = random.percent(8);
    const QString comment = text(random.pick(kComments));
    const int higher = int(random.between(1, 40));
    const int technical = int(random.between(1, 30));
    const int workers = int(random.between(0, 200));
    const auto areas = Words::workAreas();
    // the last kind of work is design, the others are construction
    const size_t area = firm.field == 0 ? size_t(random.below(qint64(areas.count) - 1))
                                        : areas.count - 1;
    const bool hasArea = random.percent(80);
    const Words::Named &insurer = random.pickFrom(Words::insurers());
    // About 85% of member firms carry insurance, against 20% of the rest.
    const bool insured = random.percent(firm.isMember() ? 85 : 20);
    const QDate admitted = firm.admitted(m_plan);
    // The old fund goes to 40% of the firms admitted within the first year of the plan. VV_NR and
    // ODO_NR hold sometimes a third and a fifth of the fund, otherwise zero; 1000000 gives 333333
    // and 200000.
    const bool oldFund = admitted.isValid() && admitted < m_plan.firstDay.addYears(1)
                         && random.percent(40);
    const int oldAmount = random.pick(kOldFundAmounts);
    const int vvRest = random.percent(30) ? oldAmount / 3 : 0;
    const int odoRest = random.percent(20) ? oldAmount / 5 : 0;
    // EMP_COUNT is the sum of the three staff counts.
    return {either(hasComment, comment), higher, technical, workers,
            higher + technical + workers,
            either(firm.lastCheck.isValid(), firm.lastCheck),
            either(hasArea, text(areas[area])),
            either(insured, text(insurer.name)),
            either(insured, QStringLiteral("%1").arg(insurer.id, 4, 10, QLatin1Char('0'))),
            either(oldFund, oldAmount), either(oldFund, vvRest), either(oldFund, odoRest)};
}

} // namespace DemoData
