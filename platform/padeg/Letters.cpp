/*
 * Letter-class tests for single lower-case Cyrillic letters, plus small string helpers that the
 * declension rules share; none of them keeps any state.
 */
#include "Letters.h"

namespace Padeg::Letters {

bool isVowel(QChar c)
{
    return QStringView(u"аеёиоуыэюя").contains(c);
}

bool isSibilant(QChar c)
{
    return QStringView(u"жшчщ").contains(c);
}

bool isVelar(QChar c)
{
    return QStringView(u"гкх").contains(c);
}

bool isCyrillic(QChar c)
{
    // Only lower-case Cyrillic counts. 'ё' lies outside the а–я range, so it is tested separately,
    // and capitals are rejected.
    return (c >= u'а' && c <= u'я') || c == u'ё';
}

bool isConsonant(QChar c)
{
    // й, ь and ъ count as neither vowels nor consonants here.
    return isCyrillic(c) && !isVowel(c) && c != u'ь' && c != u'ъ' && c != u'й';
}

QChar last(const QString &word)
{
    // An empty word gives a null QChar, which belongs to no letter class, so the callers' tests
    // are simply false.
    return word.isEmpty() ? QChar() : word.back();
}

QChar beforeLast(const QString &word)
{
    return word.size() < 2 ? QChar() : word.at(word.size() - 2);
}

bool endsWithAny(const QString &word, std::initializer_list<QStringView> endings)
{
    for (QStringView ending : endings) {
        if (word.endsWith(ending))
            return true;
    }
    return false;
}

bool isOneOf(QStringView word, std::initializer_list<QStringView> words)
{
    for (QStringView candidate : words) {
        if (word == candidate)
            return true;
    }
    return false;
}

// Only "ё" is changed; the input is expected to be lower case already.
QString key(const QString &lowerWord)
{
    QString result = lowerWord;
    result.replace(u'ё', u'е');
    return result;
}

QString join(const QString &stem, QStringView ending)
{
    QString result;
    result.reserve(stem.size() + ending.size());
    result.append(stem);
    result.append(ending);
    return result;
}

} // namespace Padeg::Letters
