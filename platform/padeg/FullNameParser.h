#pragma once

#include "Grammar.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Padeg {

// Tells which word of a person's full name is the surname, the first name and the
// patronymic, and the person's gender. Orders understood: "Фамилия Имя Отчество",
// "Имя Отчество Фамилия", "Фамилия Имя", "Имя Фамилия", a surname with initials before or
// after it, and patronymics with оглы/кызы.
class FullNameParser
{
public:
    enum class Role {
        Unchanged, // initials, оглы/кызы and the father's name before them
        Surname,
        FirstName,
        Patronymic,
    };

    struct Result
    {
        QList<Role> roles; // one per word
        Gender gender = Gender::Masculine;
        // A foreign first name and no patronymic: a surname in -ин is not a possessive.
        bool foreignName = false;
    };

    // words: the words of the name in lower case
    static Result parse(const QStringList &words);

private:
    static bool isInitial(const QString &word);
    static void markPatronymicMarker(const QStringList &words, Result &result, Gender &gender);
    static void assignRoles(const QStringList &words, const QList<qsizetype> &plain,
                            Result &result);
    static Gender detectGender(const QStringList &words, const Result &result);
    static bool hasForeignName(const QStringList &words, const Result &result);
    // A first name of the lexicon, or a double one whose first part is (Жан-Поль).
    static bool isKnownName(const QString &word);
};

} // namespace Padeg
