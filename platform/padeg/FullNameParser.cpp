/*
 * Assigns roles to the words of a lower-case full name in four steps. A patronymic marker such as
 * оглы/кызы claims its words and a gender first. Initials and already-marked words are then set
 * aside. The remaining "plain" words get roles from their count and from lexicon checks. Finally
 * the gender and the foreign-name flag are read back from the assigned roles, all in the same
 * Result, whose roles list holds one entry per word.
 */
#include "FullNameParser.h"

#include "FirstNameRules.h"
#include "Letters.h"
#include "NameLexicon.h"
#include "PatronymicRules.h"
#include "SurnameRules.h"

namespace Padeg {

using Role = FullNameParser::Role;

FullNameParser::Result FullNameParser::parse(const QStringList &words)
{
    Result result;
    // Every word starts as Unchanged; only the steps below change a word's role.
    result.roles.fill(Role::Unchanged, words.size());
    Gender markerGender = Gender::Unknown;
    // The marker step must run first, because the words it marks are no longer Unchanged and so
    // stay out of plain.
    markPatronymicMarker(words, result, markerGender);

    QList<qsizetype> plain;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // plain keeps indices into words, in their order, so order.at(n) below maps onto
        // plain.at(n).
        if (result.roles.at(i) == Role::Unchanged && !isInitial(words.at(i)))
            plain.append(i);
    }
    assignRoles(words, plain, result);
    // A marker's gender overrides anything the other words would suggest.
    result.gender = markerGender != Gender::Unknown ? markerGender
                                                    : detectGender(words, result);
    result.foreignName = hasForeignName(words, result);
    return result;
}

bool FullNameParser::isKnownName(const QString &word)
{
    const QString key = Letters::key(word);
    if (NameLexicon::firstNameGender(key) != Gender::Unknown)
        return true;
    if (!key.contains(u'-'))
        return false;
    // A hyphenated word counts as a known name when its first part is a listed first name and its
    // last part has no surname gender.
    return NameLexicon::firstNameGender(key.section(u'-', 0, 0)) != Gender::Unknown
           && SurnameRules::genderOf(key.section(u'-', -1)) == Gender::Unknown;
}

bool FullNameParser::hasForeignName(const QStringList &words, const Result &result)
{
    bool foreign = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // A patronymic anywhere in the name makes the result false, even one that comes after the
        // first name.
        if (result.roles.at(i) == Role::Patronymic)
            return false;
        // Only the first part of a double name is looked up, and each later first name overwrites
        // the result of an earlier one.
        if (result.roles.at(i) == Role::FirstName)
            foreign = NameLexicon::isForeignFirstName(
                Letters::key(words.at(i).section(u'-', 0, 0)));
    }
    return foreign;
}

bool FullNameParser::isInitial(const QString &word)
{
    // Any word containing a dot, or made of a single character, counts as an initial.
    if (word.contains(u'.'))
        return true;
    return word.size() == 1;
}

// "Алиев Гейдар Али оглы", "Алиева Севиль Гусейн-кызы": the marker and the father's name
// stay as they are, and the marker tells the gender.
void FullNameParser::markPatronymicMarker(const QStringList &words, Result &result,
                                          Gender &gender)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Only the part after the last hyphen is looked up, so both "оглы" and "гусейн-кызы" are
        // found.
        const QString key = Letters::key(words.at(i).section(u'-', -1));
        const Gender markerGender = NameLexicon::patronymicMarkerGender(key);
        if (markerGender == Gender::Unknown)
            continue;
        gender = markerGender;
        result.roles[i] = Role::Patronymic;
        // A marker standing alone also marks the word before it as the father's name; a hyphenated
        // marker already carries that name. Both words get Role::Patronymic.
        if (!words.at(i).contains(u'-') && i > 0)
            result.roles[i - 1] = Role::Patronymic;
        // Only the first marker in the name is used.
        return;
    }
}

void FullNameParser::assignRoles(const QStringList &words, const QList<qsizetype> &plain,
                                 Result &result)
{
    auto patronymic = [&](qsizetype n) {
        return NameLexicon::isPatronymic(Letters::key(words.at(plain.at(n))));
    };
    auto knownName = [&](qsizetype n) { return isKnownName(words.at(plain.at(n))); };
    auto surnameShaped = [&](qsizetype n) {
        const QString &word = words.at(plain.at(n));
        return SurnameRules::genderOf(word) != Gender::Unknown
               || NameLexicon::isForeignSurnameOnIn(Letters::key(word));
    };
    QList<Role> order;
    // With three or more plain words, only the first three get roles and the rest stay Unchanged.
    // In "иван петрович сидоров", the second word is a patronymic and the third is not, so the
    // first-name-first order is chosen.
    if (plain.size() >= 3) {
        if (!patronymic(2) && patronymic(1))
            order = {Role::FirstName, Role::Patronymic, Role::Surname};
        else
            order = {Role::Surname, Role::FirstName, Role::Patronymic};
    } else if (plain.size() == 2) {
        // a woman's name before a man's patronymic: that is her surname (Зарина Абрамович)
        const bool womanWithManPatronymic
            = FirstNameRules::genderOf(words.at(plain.at(0))) == Gender::Feminine
              && NameLexicon::isMalePatronymic(Letters::key(words.at(plain.at(1))));
        // With two words, a patronymic in second place gives first name plus patronymic, unless a
        // woman's name stands before a man's patronymic. Otherwise, if exactly one word is a known
        // name, it is the first name. Failing that, a surname shape on the second word alone puts
        // the name first, and the fallback is surname first.
        if (patronymic(1) && !womanWithManPatronymic)
            order = {Role::FirstName, Role::Patronymic};
        else if (knownName(0) != knownName(1))
            order = knownName(0) ? QList{Role::FirstName, Role::Surname}
                                 : QList{Role::Surname, Role::FirstName};
        else if (surnameShaped(1) && !surnameShaped(0))
            order = {Role::FirstName, Role::Surname};
        else
            order = {Role::Surname, Role::FirstName};
    } else if (plain.size() == 1) {
        // A single plain word is a first name only when it is the whole name and is listed. Beside
        // initials it is always the surname, as in "иванов и.и.".
        const bool alone = plain.size() == words.size();
        order = {alone && knownName(0) ? Role::FirstName : Role::Surname};
    }
    // order never holds more entries than plain, so extra plain words keep Unchanged.
    for (qsizetype n = 0; n < order.size(); ++n)
        result.roles[plain.at(n)] = order.at(n);
}

Gender FullNameParser::detectGender(const QStringList &words, const Result &result)
{
    Gender byName = Gender::Unknown;
    Gender bySurname = Gender::Unknown;
    for (qsizetype i = 0; i < words.size(); ++i) {
        switch (result.roles.at(i)) {
        case Role::Patronymic:
            // A patronymic with a known gender decides the result at once, ahead of the first name
            // and the surname.
            if (PatronymicRules::genderOf(words.at(i)) != Gender::Unknown)
                return PatronymicRules::genderOf(words.at(i));
            break;
        case Role::FirstName:
            // When several words share a role, the last one's gender wins.
            byName = FirstNameRules::genderOf(words.at(i));
            break;
        case Role::Surname:
            bySurname = SurnameRules::genderOf(words.at(i));
            break;
        case Role::Unchanged:
            break;
        }
    }
    if (byName != Gender::Unknown)
        return byName;
    // When neither a patronymic nor a first name gives a gender, only a feminine surname yields
    // Feminine; everything else falls back to Masculine.
    return bySurname == Gender::Feminine ? Gender::Feminine : Gender::Masculine;
}

} // namespace Padeg
