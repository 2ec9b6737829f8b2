#pragma once

namespace Framework {

// The tags of the main window's register actions; each opens the window class a library
// registers for it.
enum RegisterTag {
    tagFirm = 1,     // "Фирмы"
    tagOrd = 5,      // "Приказы"
    tagProtocol = 6, // "Протоколы"
    tagPerson = 7,   // "Персоны"
    tagDic = 88,     // "Словари"
    tagChangeLog = 9, // "Журнал изменений" of the "Сервис" menu
};

} // namespace Framework
