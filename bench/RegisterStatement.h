#pragma once

// The firm register as its window reads it.
inline constexpr char kRegisterSql[] =
    "SELECT firm.*, chv.amount chvmount, (select f||' '||i||' '||o from person where "
    "firm_id=firm.id order by post_id rows 1) boss, member.* FROM FIRM left join "
    "member(firm.id) on 1=1 left join chv on chv.vv= member.vv and chv.odo= member.odo and "
    "chv.virda=:bf order by upper(firm.shortname)";
