/*
 * Holds the data grid's user-visible texts as inline functions that all translate through one
 * helper in a single context. Messages with %1 or %2 leave those placeholders for callers to fill.
 */
#pragma once

// User-visible texts of the data grid, in one translation context.

#include <QCoreApplication>

namespace Grid::Texts {

inline QString tr(const char *text)
{
    // All the texts share the context "Grid", so one translation file section covers them; without
    // an installed translation the source text comes back unchanged.
    return QCoreApplication::translate("Grid", text);
}

inline QString exportFilter()
{
    // The filter alternates a description and its pattern, separated by "|", so whatever reads it
    // has to split on that character.
    return tr("Текстовый файл (*.txt)|*.TXT|Данные, разделённые запятыми (*.csv)|*.CSV|"
              "HTML файл (*.htm)|*.HTM|Rich Text Format (*.rtf)|*.RTF|"
              "Книга Microsoft Excel  (*.xls)|*.XLS|"
              "Книга Microsoft Excel 2007 (*.xlsx)|*.XLSX");
}
// %1 is the field's name.
inline QString readOnlyCell() { return tr("Поле «%1» только для чтения: набранное не принято."); }
// %1 is the length limit, %2 the characters still free.
inline QString roomLeft() { return tr("Не более %1 знаков; осталось %2."); }
inline QString textTooLong() { return tr("Не принято: в поле помещается не более %1 знаков."); }
inline QString recordPosition() { return tr("%1 / %2"); }
inline QString selectionSum() { return tr("Сумма: %1"); }
inline QString selectionCount() { return tr("Количество: %1"); }
inline QString searchPlaceholder() { return tr("Поиск"); }
inline QString searchNext() { return tr("Найти далее"); }
inline QString searchPrevious() { return tr("Найти назад"); }
inline QString searchFilter() { return tr("Фильтр"); }
inline QString searchClose() { return tr("Закрыть панель поиска"); }
inline QString navFirst() { return tr("Первая запись"); }
inline QString navPrior() { return tr("Предыдущая запись"); }
inline QString navNext() { return tr("Следующая запись"); }
inline QString navLast() { return tr("Последняя запись"); }
inline QString navInsert() { return tr("Добавить запись"); }
inline QString navDelete() { return tr("Удалить запись"); }
inline QString navEdit() { return tr("Изменить запись"); }
inline QString navPost() { return tr("Сохранить изменения"); }
inline QString navCancel() { return tr("Отменить изменения"); }
inline QString navRefresh() { return tr("Перечитать данные"); }
inline QString memoTitle() { return tr("Текст поля «%1»"); }
inline QString editButtonHint() { return tr("Выбрать значение"); }
inline QString printTitle() { return tr("Просмотр"); }
inline QString pageNumber() { return tr("Страница %1 из %2"); }
inline QString printScaled() { return tr("Уменьшено до %1 %, чтобы колонки поместились"); }
// %1 and %2 are the first and last columns printed and %3 the number of columns.
inline QString printColumns() { return tr("Колонки %1–%2 из %3"); }
inline QString sheetName() { return tr("Лист%1"); }
inline QString yes() { return tr("Да"); }
inline QString no() { return tr("Нет"); }
inline QString cannotWriteFile() { return tr("Не удалось записать файл «%1»: %2"); }
// Three placeholders: the column, the grouped value and the number of rows.
inline QString groupCaption() { return tr("%1: %2 (строк: %3)"); }
inline QString groupEmptyValue() { return tr("(пусто)"); }
inline QString groupedBy() { return tr("Группировка: %1"); }
inline QString groupSeparator() { return tr(", "); }
inline QString ungroup() { return tr("Без группировки"); }
inline QString gridCommands() { return tr("Команды таблицы"); }
inline QString conditionsOn() { return tr("Отбор: %1"); }
inline QString clearConditions() { return tr("Снять отбор: показать все строки"); }
inline QString workbookNotMade() { return tr("не удалось начать книгу Excel"); }
inline QString workbookNotWritten() { return tr("книга Excel не записана (%1)"); }
inline QString expandHint() { return tr("Показать подробности записи"); }
inline QString confirmDelete() { return tr("Удалить запись?"); }

} // namespace Grid::Texts
