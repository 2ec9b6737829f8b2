#include "NameLexicon.h"

#include "Letters.h"

#include <QSet>
#include <QStringList>

namespace Padeg {

namespace {

QSet<QString> wordSet(const char *words)
{
    const QStringList list = QString::fromUtf8(words).split(u' ', Qt::SkipEmptyParts);
    return QSet<QString>(list.cbegin(), list.cend());
}

const QSet<QString> &maleNames()
{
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
        "алекпер эльчин самуил соломон спартак аким архип густав");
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
        "алсу");
    return names;
}

} // namespace

Gender NameLexicon::firstNameGender(const QString &key)
{
    if (maleNames().contains(key))
        return Gender::Masculine;
    if (femaleNames().contains(key))
        return Gender::Feminine;
    return Gender::Unknown;
}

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
    return Letters::isOneOf(key, {u"илья", u"фома", u"кузьма", u"лука"});
}

bool NameLexicon::isPatronymic(const QString &key)
{
    return isMalePatronymic(key) || isFemalePatronymic(key);
}

bool NameLexicon::isMalePatronymic(const QString &key)
{
    if (key.size() > 5 && Letters::endsWithAny(key, {u"ович", u"евич"}))
        return true;
    return Letters::isOneOf(key, {u"ильич", u"кузьмич", u"фомич", u"лукич", u"никитич",
                                  u"саввич", u"фокич"});
}

bool NameLexicon::isFemalePatronymic(const QString &key)
{
    return key.size() > 5 && Letters::endsWithAny(key, {u"овна", u"евна", u"ична"});
}

bool NameLexicon::isStressedPatronymic(const QString &key)
{
    return Letters::isOneOf(key, {u"ильич", u"кузьмич", u"фомич", u"лукич", u"фокич"});
}

Gender NameLexicon::patronymicMarkerGender(const QString &key)
{
    if (Letters::isOneOf(key, {u"оглы", u"улы", u"уулу", u"оглу"}))
        return Gender::Masculine;
    if (Letters::isOneOf(key, {u"кызы", u"гызы", u"кизи"}))
        return Gender::Feminine;
    return Gender::Unknown;
}

bool NameLexicon::isSurnameParticle(const QString &key)
{
    return Letters::isOneOf(key, {u"тер", u"бонч", u"сен", u"сент", u"фон", u"де", u"ван",
                                  u"дер", u"ле", u"ла", u"дю", u"ди", u"да", u"мак", u"аль",
                                  u"эль", u"ибн", u"бен", u"оглы"});
}

} // namespace Padeg
