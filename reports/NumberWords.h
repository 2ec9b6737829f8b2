#pragma once

#include <QString>
#include <QStringView>

namespace Reports {

// A counted noun in its three forms: after one, after two to four, after five and more.
struct CountedWord
{
    QStringView one;
    QStringView few;
    QStringView many;
};

// The form of a counted word after n, by n's last two digits: 11 to 19 take the third form;
// otherwise a last digit of 1 the first, 2 to 4 the second, any other the third.
QStringView countedForm(qint64 n, const CountedWord &word);

// The words of the last three digits of |n|, units in the feminine when female is true;
// empty for a group of 000.
QString TripletInWords(qint64 n, bool female);

// |n| in lower-case words (no word for the sign), the thousands in the feminine and the units
// in the gender of the counted noun; empty for 0.
QString IntegerInWords(qint32 n, bool female);

// |val| in decimal digits, padded with zeros to an even count of at least four.
QString OddDigits(qint64 val);

namespace Words {
extern const CountedWord thousand;
extern const CountedWord million;
extern const CountedWord milliard;
extern const CountedWord trillion;
extern const CountedWord rouble;
extern const CountedWord kopeck;
extern const CountedWord year;
} // namespace Words

} // namespace Reports
