#pragma once

#include "Grammar.h"

#include <QString>

namespace Padeg {

// What the name rules know of particular first names, patronymics and name particles.
// Every argument is a lexicon key: lower case, "ё" as "е".
class NameLexicon
{
public:
    // Gender of a known first name, Unknown for names not in the lists.
    static Gender firstNameGender(const QString &key);
    // Stem of the oblique cases where it is not the nominative's (лев: льв, павел: павл).
    static QString firstNameStem(const QString &key);
    // Names whose instrumental ending is stressed (Ильёй).
    static bool hasStressedEnding(const QString &key);

    static bool isPatronymic(const QString &key);
    static bool isMalePatronymic(const QString &key);
    static bool isFemalePatronymic(const QString &key);
    // Patronymics from names on -а/-я whose endings are stressed (Ильичом).
    static bool isStressedPatronymic(const QString &key);

    // оглы, улы, уулу (son of); кызы, гызы (daughter of): the word stays, so does the
    // father's name before it.
    static Gender patronymicMarkerGender(const QString &key);

    // A first name of another country (Чарльз, Мэри).
    static bool isForeignFirstName(const QString &key);
    // Foreign surnames in -ин/-ын that decline like nouns (Дарвин: Дарвином).
    static bool isForeignSurnameOnIn(const QString &key);
    // Foreign surnames on a stressed -а/-я that never change (Дюма, Золя).
    static bool isIndeclinableSurname(const QString &key);
    // Surnames in -ец/-ок that keep their vowel (Кузнец: Кузнеца); elsewhere it drops.
    static bool keepsFleetingVowel(const QString &key);
    // Surnames in -ец with the stress on the stem: the instrumental is -цем (Немцем).
    static bool hasUnstressedEc(const QString &key);

    // The unchanging first part of a double surname (Бонч-Бруевич, Тер-Петросян).
    static bool isSurnameParticle(const QString &key);
};

} // namespace Padeg
