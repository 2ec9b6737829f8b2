#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

// Letter classes and small text helpers shared by the declension rules. Words handed to the
// rules are lower case; lexicon keys are lower case with "ё" written as "е".
namespace Padeg::Letters {

bool isVowel(QChar c);
bool isSibilant(QChar c); // ж ш ч щ
bool isVelar(QChar c);    // г к х
bool isConsonant(QChar c);
bool isCyrillic(QChar c);

QChar last(const QString &word);
// The letter before the last one, or a null QChar.
QChar beforeLast(const QString &word);

bool endsWithAny(const QString &word, std::initializer_list<QStringView> endings);
bool isOneOf(QStringView word, std::initializer_list<QStringView> words);

// Key for lexicon look-ups: "ё" as "е".
QString key(const QString &lowerWord);

// stem + ending
QString join(const QString &stem, QStringView ending);

} // namespace Padeg::Letters
