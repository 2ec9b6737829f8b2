/*
 * Fixed word lists and pattern checks for name declension: first names by gender, foreign first
 * names and surnames, stem and stress exceptions, patronymic shapes and markers, and surname
 * particles. Every look-up expects a key as made by Letters::key, lower case with "ё" written as
 * "е", so the lists are spelled that way (артем, петр, федор). Each set is built once, on its
 * first use, from a space-separated UTF-8 literal.
 */
#include "NameLexicon.h"

#include "Letters.h"

#include <QSet>
#include <QStringList>

namespace Padeg {

namespace {

QSet<QString> wordSet(const char *words)
{
    // Empty pieces are skipped, so doubled spaces add no empty entry, and repeated words collapse
    // into one entry in the set.
    const QStringList list = QString::fromUtf8(words).split(u' ', Qt::SkipEmptyParts);
    return QSet<QString>(list.cbegin(), list.cend());
}

const QSet<QString> &maleNames()
{
    // A function-local static is initialised on the first call only, and C++ makes that
    // initialisation thread-safe.
    static const QSet<QString> names = wordSet(
        "александр алексей альберт анатолий андрей антон аркадий арнольд арсений артем артур "
        "афанасий богдан борис вадим валентин валерий василий вениамин виктор виталий "
        "владимир владислав всеволод вячеслав гавриил гаврила геннадий георгий герасим герман "
        "глеб гордей григорий давид даниил данила демьян денис дмитрий добрыня евгений егор "
        "елисей емельян ефим ефрем захар зиновий иван игнат игнатий игорь илья иннокентий "
        "иосиф кирилл константин кузьма лазарь лев леонид лука макар максим марат марк матвей "
        "мирон михаил мстислав назар нестор никита никифор николай олег осип остап павел "
        "петр платон потап прохор родион роман ростислав рудольф руслан савва савелий "
        "святослав семен сергей станислав степан тарас тимофей тимур тихон трофим федор "
        "феликс филипп фома харитон эдуард эльдар эмиль эрик юлиан юрий яков ярослав фока "
        "айдар азат анвар ахмед ахмат бахтияр гейдар гусейн джамал ильдар ильяс ислам камиль "
        "магомед мамед мурат рамиль ринат расул рауф рашид рустам тагир фарид хасан шамиль "
        "алекпер эльчин самуил соломон спартак аким архип густав азат анвар ахмед камиль "
        "ринат рамиль эльдар роберт эмиль оскар карл эдвард франц теодор эльвин рамин "
        "эльнур эльшан");
    return names;
}

const QSet<QString> &femaleNames()
{
    static const QSet<QString> names = wordSet(
        "агата аглая ада адель аза айгуль алевтина александра алена алина алиса алла альбина "
        "анастасия ангелина анжела анна антонина анфиса ариадна арина ассоль белла валентина "
        "валерия варвара василиса вера вероника виктория виолетта галина гузель гульнара "
        "дарья диана дина ева евгения евдокия екатерина елена елизавета жанна зинаида злата "
        "зоя зульфия ия изабелла инга инна ираида ирина карина кармен кира клавдия кристина "
        "ксения лариса лейла лидия лилия любовь людмила ляйсан майя маргарита марина мария "
        "марфа милана надежда наиля наталия наталья нелли нина нинель нонна оксана олеся "
        "ольга полина прасковья раиса рахиль регина римма роза светлана севиль серафима "
        "снежана софия софья стефания таисия тамара татьяна ульяна фаина фатима эвелина "
        "элеонора эльвира эльмира эмма эсфирь юдифь юлия яна ярослава гульшат элен ирен "
        "алсу аглая глаша даша маша зарина клавдия лиана луиза тереза анаит асмик айгерим "
        "жанар гульнур карлыгаш шушаник лейсан");
    return names;
}

// First names of other countries: with one of them and no patronymic a surname in -ин is a
// foreign one (Чарльз Дарвин: Дарвином), not a Russian possessive. Names that Russians bear
// as well (Роберт, Эмиль, Карл) are in the first list: Роберт Ильин stays a possessive.
const QSet<QString> &foreignMaleNames()
{
    static const QSet<QString> names = wordSet(
        "чарльз джон джордж уильям томас майкл пол питер ричард жан пьер жак ганс ханс "
        "фридрих вольфганг людвиг бенджамин дэвид стивен хуан карлос луис кевин мартин "
        "джеймс фрэнсис эрнест ирвинг дастин джастин генри луи франсуа чарли андре хосе "
        "антонио джузеппе паоло пабло диего марио поль батист дитрих хайнц огюст жозеф анри "
        "клод рене гюстав фрэнк джек билл уолтер гарри вильгельм иоганн");
    return names;
}

const QSet<QString> &foreignFemaleNames()
{
    static const QSet<QString> names = wordSet(
        "мэри мари эмили энн джейн кэтрин элизабет маргарет эдит сьюзен дженнифер ингрид "
        "хелен мэрилин розалинд шарон кэрол рэйчел жаклин грета шарлотта агата моника паула "
        "сара клер лиза жанетт бриджит джулия кейт дороти");
    return names;
}

} // namespace

Gender NameLexicon::firstNameGender(const QString &key)
{
    // The male lists are checked first, so a key found in both a male and a female list counts as
    // masculine.
    if (maleNames().contains(key) || foreignMaleNames().contains(key))
        return Gender::Masculine;
    if (femaleNames().contains(key) || foreignFemaleNames().contains(key))
        return Gender::Feminine;
    return Gender::Unknown;
}

bool NameLexicon::isForeignFirstName(const QString &key)
{
    // Covers foreign names of either gender; FullNameParser uses it to set Result::foreignName.
    return foreignMaleNames().contains(key) || foreignFemaleNames().contains(key);
}

// Foreign surnames in -ин/-ын: they decline like nouns (Дарвином), never as possessives.
bool NameLexicon::isForeignSurnameOnIn(const QString &key)
{
    static const QSet<QString> surnames = wordSet(
        "дарвин чаплин франклин гудвин болдуин кронин маклин джоплин остин мартин берлин "
        "грин гриффин хопкин эрвин ирвин кевин");
    // FullNameParser also treats these keys as surname-shaped when placing the words of a two-word
    // name.
    return surnames.contains(key);
}

// Foreign surnames on a stressed -а or -я that never change (Дюма, Золя).
bool NameLexicon::isIndeclinableSurname(const QString &key)
{
    static const QSet<QString> surnames = wordSet(
        "дюма золя дега петипа тома ферма труайя тальма");
    return surnames.contains(key);
}

// Surnames whose -ец, -ок keep the vowel in the other cases (Швец: Швеца, Кузнец: Кузнеца).
bool NameLexicon::keepsFleetingVowel(const QString &key)
{
    static const QSet<QString> surnames = wordSet(
        "кузнец мудрец хитрец жрец чернец близнец восток поток исток приток знаток игрок "
        "пророк чеснок урок порок");
    return surnames.contains(key);
}

// Surnames in -ец after a consonant whose ending is not stressed (Немец: Немцем).
bool NameLexicon::hasUnstressedEc(const QString &key)
{
    static const QSet<QString> surnames = wordSet(
        "немец палец танец глянец заяц иноземец украинец американец");
    return surnames.contains(key);
}

// Only these three keys have their own oblique stem; any other key gives a null QString.
QString NameLexicon::firstNameStem(const QString &key)
{
    if (key == u"лев")
        return QStringLiteral("льв");
    if (key == u"павел")
        return QStringLiteral("павл");
    if (key == u"петр")
        return QStringLiteral("петр");
    return QString();
}

bool NameLexicon::hasStressedEnding(const QString &key)
{
    // Names on -а or -я whose ending carries the stress; FirstNameRules passes this on as
    // NounSpec::stressedEnding.
    return Letters::isOneOf(key, {u"илья", u"фома", u"кузьма", u"лука"});
}

bool NameLexicon::isPatronymic(const QString &key)
{
    return isMalePatronymic(key) || isFemalePatronymic(key);
}

bool NameLexicon::isMalePatronymic(const QString &key)
{
    // The key must have more than five letters, so at least two letters come before the suffix:
    // "петрович" passes, and a bare "ович" does not.
    if (key.size() > 5 && Letters::endsWithAny(key, {u"ович", u"евич"}))
        return true;
    // The short -ич forms are listed one by one, because they fail the suffix test.
    return Letters::isOneOf(key, {u"ильич", u"кузьмич", u"фомич", u"лукич", u"никитич",
                                  u"саввич", u"фокич"});
}

bool NameLexicon::isFemalePatronymic(const QString &key)
{
    // The same length rule applies: "ильинична" passes through its "ична" ending.
    return key.size() > 5 && Letters::endsWithAny(key, {u"овна", u"евна", u"ична"});
}

bool NameLexicon::isStressedPatronymic(const QString &key)
{
    // The same short forms as the male list, without никитич and саввич.
    return Letters::isOneOf(key, {u"ильич", u"кузьмич", u"фомич", u"лукич", u"фокич"});
}

Gender NameLexicon::patronymicMarkerGender(const QString &key)
{
    // The gender returned here becomes the gender of the whole name in FullNameParser::parse.
    if (Letters::isOneOf(key, {u"оглы", u"улы", u"уулу", u"оглу"}))
        return Gender::Masculine;
    if (Letters::isOneOf(key, {u"кызы", u"гызы", u"кизи"}))
        return Gender::Feminine;
    return Gender::Unknown;
}

bool NameLexicon::isSurnameParticle(const QString &key)
{
    // The key must match a listed entry exactly; prefixes are not matched.
    return Letters::isOneOf(key, {u"тер", u"бонч", u"сен", u"сент", u"фон", u"де", u"ван",
                                  u"дер", u"ле", u"ла", u"дю", u"ди", u"да", u"мак", u"аль",
                                  u"эль", u"ибн", u"бен", u"оглы"});
}

} // namespace Padeg
