/*
 * Spells numbers in Russian words for reports. countedForm picks one of a CountedWord's three
 * forms from a number's last two digits, and TripletInWords builds the words for one group of
 * three digits from the tables. IntegerInWords joins such groups with their group nouns, and
 * OddDigits pads plain digits with zeros.
 */
#include "NumberWords.h"

#include <QStringList>

namespace Reports {

namespace Words {
const CountedWord thousand{u"тысяча", u"тысячи", u"тысяч"};
const CountedWord million{u"миллион", u"миллиона", u"миллионов"};
const CountedWord milliard{u"миллиард", u"миллиарда", u"миллиардов"};
const CountedWord trillion{u"триллион", u"триллиона", u"триллионов"};
const CountedWord rouble{u"рубль", u"рубля", u"рублей"};
const CountedWord kopeck{u"копейка", u"копейки", u"копеек"};
const CountedWord year{u"год", u"года", u"лет"};
} // namespace Words

namespace {

// Indexed by the digit; index 0 is empty so a zero unit adds no word. The feminine table differs
// only for one and two.
constexpr QStringView unitsMasculine[] = {u"",     u"один", u"два",   u"три",    u"четыре",
                                          u"пять", u"шесть", u"семь", u"восемь", u"девять"};
constexpr QStringView unitsFeminine[] = {u"",     u"одна", u"две",   u"три",    u"четыре",
                                         u"пять", u"шесть", u"семь", u"восемь", u"девять"};
// Indexed by the units digit of 10 to 19.
constexpr QStringView teens[] = {u"десять",       u"одиннадцать", u"двенадцать",
                                 u"тринадцать",   u"четырнадцать", u"пятнадцать",
                                 u"шестнадцать",  u"семнадцать",  u"восемнадцать",
                                 u"девятнадцать"};
// Entries 0 and 1 are empty: a zero tens digit adds nothing, and a tens digit of 1 goes to teens
// instead.
constexpr QStringView tens[] = {u"",          u"",          u"двадцать",   u"тридцать",
                                u"сорок",     u"пятьдесят", u"шестьдесят", u"семьдесят",
                                u"восемьдесят", u"девяносто"};
constexpr QStringView hundreds[] = {u"",          u"сто",      u"двести",    u"триста",
                                    u"четыреста", u"пятьсот",  u"шестьсот",  u"семьсот",
                                    u"восемьсот", u"девятьсот"};

quint64 magnitude(qint64 n)
{
    // Negating in unsigned arithmetic leaves even the most negative qint64 with its magnitude,
    // 2^63.
    return n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
}

void appendWord(QString &text, QStringView word)
{
    // Empty words from the tables are skipped, so 40 gives "сорок" with no extra spaces.
    if (word.isEmpty())
        return;
    if (!text.isEmpty())
        text.append(u' ');
    text.append(word);
}

} // namespace

QStringView countedForm(qint64 n, const CountedWord &word)
{
    // Example: 21 takes the first form, 12 and 112 the third, 1003 the second.
    const quint64 lastTwo = magnitude(n) % 100;
    if (lastTwo >= 11 && lastTwo <= 19)
        return word.many;
    switch (lastTwo % 10) {
    case 1:
        return word.one;
    case 2:
    case 3:
    case 4:
        return word.few;
    default:
        return word.many;
    }
}

QString TripletInWords(qint64 n, bool female)
{
    const quint64 group = magnitude(n) % 1000;
    const quint64 h = group / 100;
    const quint64 t = group / 10 % 10;
    const quint64 u = group % 10;
    QString text;
    appendWord(text, hundreds[h]);
    // 215 gives "двести пятнадцать": after the hundreds, the teens word stands for both the tens
    // and the units.
    if (t == 1) {
        appendWord(text, teens[u]);
        return text;
    }
    appendWord(text, tens[t]);
    appendWord(text, female ? unitsFeminine[u] : unitsMasculine[u]);
    return text;
}

QString IntegerInWords(qint32 n, bool female)
{
    const quint64 value = magnitude(n);
    struct Group
    {
        quint64 value;
        bool female;
        const CountedWord *word;
    };
    // Groups from the highest; a qint32 magnitude reaches 2147483648, so the milliards group is at
    // most 2. Example: 2001 with female false gives "две тысячи один".
    const Group groups[] = {
        {value / 1000000000, false, &Words::milliard},
        {value / 1000000 % 1000, false, &Words::million},
        {value / 1000 % 1000, true, &Words::thousand},
        {value % 1000, female, nullptr},
    };
    QString text;
    for (const Group &group : groups) {
        // Zero groups add nothing, so 0 gives an empty string and 1000000 gives just "один
        // миллион".
        if (group.value == 0)
            continue;
        appendWord(text, TripletInWords(static_cast<qint64>(group.value), group.female));
        if (group.word)
            appendWord(text, countedForm(static_cast<qint64>(group.value), *group.word));
    }
    return text;
}

QString OddDigits(qint64 val)
{
    QString text = QString::number(magnitude(val));
    // 123 becomes "0123", and 5 becomes "05" and then "0005".
    if (text.size() % 2 != 0)
        text.prepend(u'0');
    if (text.size() == 2)
        text.prepend(QStringLiteral("00"));
    return text;
}

} // namespace Reports
