/*
 * Holds the word lists that tell the noun declension what an ending alone cannot, and answers the
 * phrase rules' questions about single words. lookup assembles a NounSpec from the gender rules,
 * the stressed-ending list and the oblique-stem rules. isNominative decides whether a word can
 * head a phrase. It checks the exception lists before the ending tests, so nouns such as агроном
 * or бюро are not rejected for their endings. Each list is a function-local static, built once on
 * first use from a space-separated UTF-8 string.
 */
#include "NounLexicon.h"

#include "Letters.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace Padeg {

namespace {

QSet<QString> wordSet(const char *words)
{
    // Splits on single spaces and skips empty pieces, so doubled spaces between entries add
    // nothing.
    const QStringList list = QString::fromUtf8(words).split(u' ', Qt::SkipEmptyParts);
    return QSet<QString>(list.cbegin(), list.cend());
}

const QSet<QString> &indeclinable()
{
    static const QSet<QString> words = wordSet(
        "бюро депо кафе ателье кашне пальто кино радио метро казино фото видео трио ранчо "
        "врио маэстро импресарио эскимо кредо лото сальдо авизо атташе кюре крупье конферансье "
        "портье рантье сомелье кутюрье визави денди гуру шоу жюри интервью пресс-бюро");
    return words;
}

const QSet<QString> &adjectiveLookingNouns()
{
    static const QSet<QString> words = wordSet(
        "гений санаторий лекторий профилакторий планетарий викарий пролетарий секретарий "
        "строй герой конвой покой прибой отбой разбой кий зной слой гной настой постой "
        "перегной");
    return words;
}

// Nominatives that end like an oblique case: агроном is not an instrumental.
const QSet<QString> &obliqueLookingNouns()
{
    static const QSet<QString> words = wordSet(
        "агроном эконом астроном гастроном дом казначей музей лицей юбилей лакей имам шах "
        "монах патриарх альманах");
    return words;
}

const QSet<QString> &feminineSoft()
{
    static const QSet<QString> words = wordSet(
        "связь сеть часть власть печать площадь мебель модель цель дверь ночь тень жизнь "
        "помощь вещь смесь ось кровь соль роль даль мель печь речь");
    return words;
}

const QSet<QString> &masculineOnA()
{
    static const QSet<QString> words = wordSet(
        "судья глава староста старшина слуга мужчина дядя юноша воевода коллега");
    return words;
}

const QSet<QString> &stressedEndings()
{
    static const QSet<QString> words = wordSet(
        "врач ткач скрипач трубач силач секретарь вратарь звонарь пономарь гараж этаж монтаж "
        "тираж багаж рубеж нож ключ меч луч продавец певец гонец купец делец отец боец мудрец "
        "жилец истец борец творец кузнец жрец хитрец спец жнец швец образец резец огурец "
        "конец судья швея статья семья скамья ладья свеча межа душа госпожа");
    return words;
}

// -ец keeps its vowel in these; elsewhere it drops (продавец: продавца).
const QSet<QString> &steadyEc()
{
    static const QSet<QString> words = wordSet("кузнец мудрец жрец хитрец спец швец");
    return words;
}

const QHash<QString, QString> &droppedVowelStems()
{
    static const QHash<QString, QString> stems = {
        {QStringLiteral("участок"), QStringLiteral("участк")},
        {QStringLiteral("кружок"), QStringLiteral("кружк")},
        {QStringLiteral("уголок"), QStringLiteral("уголк")},
        {QStringLiteral("стрелок"), QStringLiteral("стрелк")},
        {QStringLiteral("ларек"), QStringLiteral("ларьк")},
        {QStringLiteral("узел"), QStringLiteral("узл")},
        {QStringLiteral("посол"), QStringLiteral("посл")},
        {QStringLiteral("угол"), QStringLiteral("угл")},
    };
    return stems;
}

} // namespace

NounSpec NounLexicon::lookup(const QString &word, Gender genderHint, bool animate)
{
    // The key serves only the list lookups; the NounSpec keeps the word as given, since endings
    // are appended to it.
    const QString key = Letters::key(word);
    NounSpec noun;
    noun.word = word;
    noun.gender = genderOf(key, genderHint);
    noun.animate = animate;
    // Stress comes only from this list; a word missing from it takes the unstressed variant
    // wherever a paradigm has two.
    noun.stressedEnding = stressedEndings().contains(key);
    noun.obliqueStem = obliqueStem(word);
    return noun;
}

bool NounLexicon::isIndeclinable(const QString &key)
{
    const QChar last = Letters::last(key);
    // Besides the list, any key ending in и, у, ю, э or ы counts as indeclinable.
    return indeclinable().contains(key) || QStringView(u"иуюэы").contains(last);
}

bool NounLexicon::looksLikeAdjective(const QString &key)
{
    if (adjectiveLookingNouns().contains(key))
        return true;
    // Beyond the list, a key of at least three letters ending in -ой right after a vowel is taken
    // for a noun.
    return key.size() >= 3 && key.endsWith(u"ой") && Letters::isVowel(key.at(key.size() - 3));
}

bool NounLexicon::isNominative(const QString &word, Gender adjectiveGender)
{
    const QString key = Letters::key(word);
    // Keys shorter than two letters, prepositions and conjunctions are never heads.
    if (key.size() < 2 || isFunctionWord(key))
        return false;
    // The exception lists come first because hasObliqueEnding would reject агроном for its -ом and
    // жюри for its -и.
    if (indeclinable().contains(key) || obliqueLookingNouns().contains(key))
        return true;
    if (hasObliqueEnding(key))
        return false;
    // A word that passes is kept only if its gender matches the adjectives before it.
    return agrees(key, adjectiveGender);
}

bool NounLexicon::isShortNoun(const QString &key)
{
    static const QSet<QString> words = wordSet(
        "цех штаб бюро база пост клуб зал тир док порт сад врач шеф член юнга гид дом");
    return words.contains(key);
}

bool NounLexicon::isFunctionWord(const QString &key)
{
    static const QSet<QString> words = wordSet(
        "по в во на за при для с со у к ко от до из о об обо над под между и или а но без "
        "через перед про вне");
    return words.contains(key);
}

Gender NounLexicon::genderOf(const QString &key, Gender genderHint)
{
    const QChar last = Letters::last(key);
    // Words in -а/-я are feminine except the listed masculines: судья and дядя are masculine, мама
    // is feminine.
    if (last == u'а' || last == u'я')
        return isMasculineOnA(key) ? Gender::Masculine : Gender::Feminine;
    if (last == u'о' || last == u'е')
        return Gender::Neuter;
    if (last == u'ь')
        return genderHint == Gender::Feminine || isFeminineSoft(key) ? Gender::Feminine
                                                                     : Gender::Masculine;
    // Everything else, including -й and consonant endings, is masculine.
    return Gender::Masculine;
}

bool NounLexicon::isFeminineSoft(const QString &key)
{
    if (feminineSoft().contains(key))
        return true;
    return Letters::endsWithAny(key, {u"ость", u"есть", u"сть", u"чь", u"шь", u"жь", u"щь",
                                      u"знь"});
}

bool NounLexicon::isMasculineOnA(const QString &key)
{
    return masculineOnA().contains(key);
}

QString NounLexicon::obliqueStem(const QString &word)
{
    const QString key = Letters::key(word);
    // The dropped-vowel table is checked first: угол gives угл.
    const auto dropped = droppedVowelStems().constFind(key);
    if (dropped != droppedVowelStems().cend())
        return dropped.value();
    // An empty result means the nominative itself serves as the stem.
    if (!key.endsWith(u"ец") || key.size() < 4 || steadyEc().contains(key))
        return QString();
    // The stem is cut from the word as given, not from the key.
    const QString stem = word.chopped(2);
    const QChar before = Letters::last(stem);
    if (Letters::isVowel(before))
        return Letters::join(stem, u"йц"); // боец: бойца
    if (before == u'л')
        return Letters::join(stem, u"ьц"); // владелец: владельца
    // певец gives певц, so the genitive becomes певца.
    return Letters::join(stem, u"ц");
}

bool NounLexicon::hasObliqueEnding(const QString &key)
{
    // The single letters ы, и, у, ю reject a word as oblique, so nominatives that end this way
    // must be in the lists checked before.
    return Letters::endsWithAny(key, {u"ого", u"его", u"ому", u"ему", u"ой", u"ей", u"ом",
                                      u"ем", u"ам", u"ям", u"ах", u"ях", u"ую", u"юю", u"ов",
                                      u"ев", u"ы", u"и", u"у", u"ю"});
}

bool NounLexicon::agrees(const QString &key, Gender adjectiveGender)
{
    // The adjective gender doubles as the hint, which changes the result only for -ь nouns.
    const Gender gender = genderOf(key, adjectiveGender);
    switch (adjectiveGender) {
    // With no adjectives before the noun, any gender is accepted.
    case Gender::Unknown:
        return true;
    case Gender::Masculine:
        return gender == Gender::Masculine;
    case Gender::Feminine:
        return gender == Gender::Feminine;
    case Gender::Neuter:
        return gender == Gender::Neuter;
    }
    return false;
}

} // namespace Padeg
