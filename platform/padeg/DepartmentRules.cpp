/*
 * Department names are inanimate, and no word in them counts as governing. Only the listed first
 * parts of compounds such as "пресс-служба" are reported as fixed.
 */
#include "DepartmentRules.h"

#include "Letters.h"

namespace Padeg {

bool DepartmentRules::isGoverningWord(const QString &key) const
{
    Q_UNUSED(key)
    return false;
}

bool DepartmentRules::isFixedFirstPart(const QString &key) const
{
    // The key must match a listed entry exactly; Latin spellings are listed beside Cyrillic ones.
    return Letters::isOneOf(key, {u"пресс", u"медиа", u"бизнес", u"фото", u"видео",
                                  u"радио", u"веб", u"контакт", u"колл", u"call", u"ит",
                                  u"it", u"штаб", u"авиа", u"авто", u"мото", u"гос"});
}

} // namespace Padeg
