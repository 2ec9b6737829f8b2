/*
 * Supplies the post-specific answers the phrase decliner asks of its rules: which substantivised
 * participles head a phrase and govern the words after it, and which first parts of a compound
 * noun stay unchanged.
 */
#include "PostRules.h"

#include "Letters.h"

namespace Padeg {

bool PostRules::isGoverningWord(const QString &key) const
{
    // Masculine and feminine forms are listed side by side, so a post held by a woman (заведующая
    // складом) is recognised too.
    return Letters::isOneOf(key, {u"заведующий", u"заведующая", u"управляющий",
                                  u"управляющая", u"исполняющий", u"исполняющая",
                                  u"ведающий", u"ведающая", u"отвечающий", u"отвечающая",
                                  u"курирующий", u"курирующая", u"руководящий",
                                  u"замещающий", u"замещающая"});
}

bool PostRules::isFixedFirstPart(const QString &key) const
{
    return Letters::isOneOf(key, {u"вице", u"экс", u"обер", u"унтер", u"штаб", u"лейб",
                                  u"контр", u"статс", u"шеф", u"пресс", u"премьер",
                                  u"генерал", u"фото", u"видео", u"радио", u"бизнес",
                                  u"веб", u"топ", u"арт", u"гос", u"офис"});
}

} // namespace Padeg
