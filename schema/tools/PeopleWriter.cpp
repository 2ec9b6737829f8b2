/*
 * Generates each firm's contact persons and telephone numbers and streams them into PERSON and
 * PHONE. For every firm, a generator forked with the firm's id draws the head count and then one
 * row per place, whose post comes from postOf. It then draws one to three phone numbers built on
 * the area code of the firm's region. person picks names in the sex chosen for the post, a stored
 * phone number, and register and retraining data only for engineer posts.
 */
#include "PeopleWriter.h"

#include "BulkLoader.h"
#include "DemoFunds.h"
#include "DemoWords.h"

#include <algorithm>

namespace DemoData {

using Words::text;

namespace {

// posts below the head and the accountant; engineers are the ones in the НРС register
const int kStaffPosts[] = {3, 4, 6, 7, 8, 8, 9, 10, 11, 12};
// Posts that may carry an НРС registration in person().
const int kEngineerPosts[] = {3, 4, 6, 7, 8, 9};
const char *const kPersonComments[] = {
    "совместитель", "контактное лицо по взносам", "ответственный за документы",
    "в отпуске по уходу за ребенком",
};
const char *const kPhoneComments[] = {
    "приемная", "бухгалтерия", "факс", "ПТО", "отдел кадров", "директор",
};

bool isEngineer(int post)
{
    return std::find(std::begin(kEngineerPosts), std::end(kEngineerPosts), post)
           != std::end(kEngineerPosts);
}

// Chance in percent that a person on the post is male: 85 for posts 1 and 2, 25 for posts 5 and
// 11, and 70 for every other post.
int malePercent(int post)
{
    switch (post) {
    case 1:
    case 2:
        return 85;
    case 5:
    case 11:
        return 25;
    default:
        return 70;
    }
}

QVariant either(bool present, const QVariant &value)
{
    return present ? value : QVariant();
}

} // namespace

void PeopleWriter::write(BulkLoader &loader) const
{
    auto person = loader.createStatement(QStringLiteral(
        "insert into PERSON (FIRM_ID, POST_ID, F, I, O, PHONE, CELLPHONE, NRS_ID, LASTNOK,"
        " RETRAINING, COMMENT) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    auto phone = loader.createStatement(
        QStringLiteral("insert into PHONE (FIRM_ID, NUMER, COMMENT) values (?, ?, ?)"));
    for (const FirmPlan &firm : m_plan.firms) {
        // Each firm draws from a generator forked with its own id, not from one shared stream.
        DemoRandom random = m_random.fork(quint64(firm.id));
        const int people = int(random.between(3, 6));
        for (int place = 0; place < people; ++place)
            loader.insert(*person, this->person(firm, postOf(place, random), random));
        const int phones = int(random.between(1, 3));
        // The phones are consecutive in steps of 37 from one seven-digit start. With a start of
        // 9899999 and three phones, the last is 9900073, still seven digits.
        const qint64 first = random.between(2000000, 9899999);
        for (int place = 0; place < phones; ++place)
            loader.insert(*phone, this->phone(firm, first + place * 37, place));
    }
}

int PeopleWriter::postOf(int place, DemoRandom &random)
{
    // Place 0 gets post 1 three times in four and post 2 otherwise, place 1 always gets post 5,
    // and later places get a post from kStaffPosts.
    if (place == 0)
        return random.percent(75) ? 1 : 2;
    if (place == 1)
        return 5;
    return random.pick(kStaffPosts);
}

// FIRM_ID, POST_ID, F, I, O, PHONE, CELLPHONE, NRS_ID, LASTNOK, RETRAINING, COMMENT
QVariantList PeopleWriter::person(const FirmPlan &firm, int post, DemoRandom &random) const
{
    const bool male = random.percent(malePercent(post));
    QString surname = text(random.pickFrom(Words::surnames()));
    QString name = text(male ? random.pickFrom(Words::maleNames())
                             : random.pickFrom(Words::femaleNames()));
    QString patronymic = text(random.pickFrom(Words::fatherNames()));
    // Surname and patronymic are drawn in male form and then turned into female form, so the same
    // word lists serve both sexes.
    if (!male) {
        surname = Words::femaleSurname(surname);
        patronymic = Words::femalePatronymic(patronymic);
    }
    // firm.region indexes Words::regions(). With phone code 123 and subscriber 2345678, the stored
    // number is 71232345678.
    const Words::Region &region = Words::regions()[size_t(firm.region)];
    // stored as a number: 7, the area code and the subscriber's seven digits
    const qint64 phone = 70000000000LL + qint64(region.phoneCode) * 10000000LL
                         + random.between(2000000, 9899999);
    const bool hasCell = random.percent(80);
    // Mobile numbers are 79 followed by nine random digits, drawn even when the person gets none.
    const qint64 cell = 79000000000LL + random.below(1000000000LL);
    // Only engineer posts can be registered; for other posts the && skips the 65 percent draw.
    const bool registered = isEngineer(post) && random.percent(65);
    // The NRS number is the field code, the two-digit region id and six digits: region 5 with a
    // draw of 4321 gives code-05-004321.
    const QString nrs = QStringLiteral("%1-%2-%3")
                            .arg(Funds::businessFieldCode(firm.field))
                            .arg(region.id, 2, 10, QLatin1Char('0'))
                            .arg(random.below(1000000), 6, 10, QLatin1Char('0'));
    // some assessments are older than five years: those persons are overdue
    const QDate assessed = m_plan.lastDay.addDays(-random.between(30, 6 * 365));
    const bool retrained = registered && random.percent(25);
    // The retraining date is drawn for every person but written only when the person is both
    // registered and retrained.
    const QDate retraining = m_plan.lastDay.addDays(-random.between(30, 4 * 365));
    const bool hasComment = random.percent(5);
    const QString comment = text(random.pick(kPersonComments));
    return {firm.id, post, surname, name, patronymic, phone, either(hasCell, cell),
            either(registered, nrs), either(registered, assessed), either(retrained, retraining),
            either(hasComment, comment)};
}

// FIRM_ID, NUMER, COMMENT
QVariantList PeopleWriter::phone(const FirmPlan &firm, qint64 number, int place)
{
    const Words::Region &region = Words::regions()[size_t(firm.region)];
    const QString text = QStringLiteral("+7 (%1) %2-%3-%4")
                             .arg(region.phoneCode)
                             .arg(number / 10000, 3, 10, QLatin1Char('0'))
                             .arg(number / 100 % 100, 2, 10, QLatin1Char('0'))
                             .arg(number % 100, 2, 10, QLatin1Char('0'));
    return {firm.id, text, Words::text(kPhoneComments[place % std::size(kPhoneComments)])};
}

} // namespace DemoData
