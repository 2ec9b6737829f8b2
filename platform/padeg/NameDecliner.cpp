/*
 * Declines a full name in five steps: it splits the text into tokens, lower-cases each word, and
 * lets FullNameParser assign roles and a gender. It then declines each word by its role and writes
 * the result back into the word's token with the written capitals restored. Tokens that are not
 * words are left as they are.
 */
#include "NameDecliner.h"

#include "FirstNameRules.h"
#include "FullNameParser.h"
#include "LetterCase.h"
#include "PatronymicRules.h"
#include "SurnameRules.h"
#include "TextTokens.h"

#include <QStringList>

namespace Padeg {

namespace {

QString declineWord(const QString &word, FullNameParser::Role role,
                    const FullNameParser::Result &parsed, Case grammarCase)
{
    const Gender gender = parsed.gender;
    switch (role) {
    case FullNameParser::Role::Surname:
        // The foreign-name flag changes only how surnames are declined.
        return SurnameRules::decline(word, gender, grammarCase, parsed.foreignName);
    case FullNameParser::Role::FirstName:
        return FirstNameRules::decline(word, gender, grammarCase);
    case FullNameParser::Role::Patronymic:
        return PatronymicRules::decline(word, grammarCase);
    case FullNameParser::Role::Unchanged:
        break;
    }
    return word;
}

} // namespace

QString NameDecliner::decline(const QString &fullName, Case grammarCase)
{
    TextTokens tokens(fullName);
    QStringList words;
    for (qsizetype index : tokens.words())
        words.append(tokens.piece(index).toLower());
    const FullNameParser::Result parsed = FullNameParser::parse(words);
    for (qsizetype n = 0; n < words.size(); ++n) {
        const QString declined = declineWord(words.at(n), parsed.roles.at(n), parsed,
                                             grammarCase);
        // words was filled in the order of tokens.words(), so the nth word belongs to the nth word
        // token.
        const qsizetype index = tokens.words().at(n);
        // The original piece supplies the capitals for the declined lower-case form.
        tokens.replace(index, LetterCase::apply(tokens.piece(index), declined));
    }
    return tokens.text();
}

} // namespace Padeg
