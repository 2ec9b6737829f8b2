#pragma once

class QMenu;

namespace Ui {

// A register window with a menu of its own ("Фирма", "Проверка"): while the window is
// active the main window shows the menu between "Отчеты" and "Сервис".
class ChildMenuProvider
{
public:
    virtual ~ChildMenuProvider() = default;
    virtual QMenu *childMenu() const = 0;
};

} // namespace Ui
