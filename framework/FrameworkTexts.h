/*
 * Collects the framework's user-visible strings as inline functions. Each passes its source text
 * through QCoreApplication::translate under the single context Framework, so every call returns
 * the text for the installed translator. Several texts carry a %1 placeholder that the caller
 * fills with QString::arg. askSaveChanges, for one, wraps each window title with quoted() and puts
 * a single title or the joined list into saveChangesInWindow or saveChangesInWindows.
 */
#pragma once

// User-visible texts of the window framework, in one translation context.

#include <QCoreApplication>

namespace Framework::Texts {

inline QString tr(const char *text)
{
    // The source text passed in is the translation lookup key together with the context. Editing a
    // source string therefore leaves its existing translation unmatched until the translations are
    // updated.
    return QCoreApplication::translate("Framework", text);
}

// record commands of the grids' context menu
inline QString insertRecord() { return tr("&Вставить запись"); }
inline QString insertRecordHint() { return tr("Вставить новую запись"); }
inline QString postRecord() { return tr("Подтвердить"); }
inline QString postRecordHint() { return tr("Подтвержить изменения данных"); }
inline QString deleteRecord() { return tr("Удалить"); }
inline QString deleteRecordHint() { return tr("Удалить запись"); }
inline QString cloneRecord() { return tr("Клонировать запись"); }
inline QString documentGrid() { return tr("Документировать"); }
inline QString clearKeyFields() { return tr("Очистить ключевые поля?"); }
inline QString confirmNewRecord() { return tr("Новая запись не подтверждена. Подтвердить?"); }
// This message quotes the captions of rereadRow and writeMyChanges, which MessageBoxes.cpp places
// on the conflict box, so these three texts must change together. When the row is gone,
// rowDeletedMeanwhile is shown instead and the second button is left out.
inline QString rowChangedMeanwhile() { return tr("Другой пользователь изменил эту запись, пока вы её редактировали. Ваши изменения не записаны.\n\n«Перечитать» — отказаться от своих изменений и показать запись такой, какой она записана сейчас.\n«Записать мои изменения» — записать поверх только те поля, которые изменили вы."); }
inline QString rowDeletedMeanwhile() { return tr("Другой пользователь удалил эту запись, пока вы её редактировали. Ваши изменения не записаны."); }
inline QString rereadRow() { return tr("Перечитать"); }
inline QString writeMyChanges() { return tr("Записать мои изменения"); }
inline QString fieldsCopied() { return tr("Описания полей скопированы в буфер обмена"); }
// %1 is filled by the caller through arg.
inline QString pictureNotSaved() { return tr("Не удалось записать рисунок сетки «%1»."); }

// the grid command menu
inline QString filter() { return tr("Фильтр"); }
inline QString conditions() { return tr("Условия"); }
inline QString preview() { return tr("Просмотр..."); }
inline QString exportData() { return tr("Экспорт..."); }
inline QString reopen() { return tr("Перечитать данные"); }
inline QString editInDialog() { return tr("Редактировать в диалоге..."); }
inline QString autoWidth() { return tr("Автоширина колонок"); }
inline QString totals() { return tr("Итоги"); }
inline QString localSort() { return tr("Локальная сортировка"); }
inline QString navigator() { return tr("Навигатор"); }
inline QString searchPanel() { return tr("Панель поиска"); }
inline QString options() { return tr("Настройки..."); }
inline QString visibleColumns() { return tr("Видимые колонки"); }
inline QString groupByColumn() { return tr("Группировать по колонке"); }
inline QString noGrouping() { return tr("Без группировки"); }
inline QString allFields() { return tr("Все поля"); }
inline QString exportDone() { return tr("Экспорт успешно завершен. Открыть файл?"); }
inline QString exportDefaultName() { return tr("Данные.rtf"); }
// %1 is filled through arg with the file that was not written.
inline QString exportTypeUnknown() { return tr("Файл «%1» не записан: по выбранному типу файла и расширению не удалось определить формат экспорта. Выберите в списке типов текст (txt), CSV, HTML, RTF или Excel (xls)."); }
inline QString totalsFailed() { return tr("Не удалось переключить режим суммирования"); }
inline QString reopenFailed() { return tr("Ошибка повторного открытия данных. Перечитайте данные."); }

// the record edit dialog
inline QString editorCaption() { return tr("Редактор"); }
inline QString mainTab() { return tr("Основные сведения"); }
// Also the caption of the calculator popup's confirm button, shown where its key table has no
// caption.
inline QString ok() { return tr("Ok"); }
inline QString okHint() { return tr("Сохранить изменения и закрыть"); }
inline QString apply() { return tr("Применить"); }
inline QString cancel() { return tr("Отмена"); }
inline QString cancelHint() { return tr("Отменить изменения"); }
// labelText().arg(caption) appends the punctuation, which leaves it to translations.
inline QString labelText() { return tr("%1:"); }
inline QString calculatorHint() { return tr("Калькулятор"); }
inline QString divisionByZero() { return tr("Деление на ноль"); }
inline QString numberTooLarge() { return tr("Слишком большое число"); }

// the grid options dialog
inline QString gridOptions() { return tr("Настройка сетки"); }
inline QString columnsBox() { return tr("Колонки"); }
inline QString frozenColumnsHint() { return tr("Количество зафиксированных колонок"); }
inline QString dialogSwitch() { return tr("диалог"); }
inline QString yes() { return tr("Да"); }

// the field editor
inline QString fieldEditor() { return tr("Редактор поля"); }
inline QString fieldEditorCancelHint() { return tr("Cancel"); }

// closing windows with unposted changes
inline QString saveChangesInWindow() { return tr("Сохранить изменения в окне %1?"); }
inline QString saveChangesInWindows() { return tr("Сохранить изменения в окнах %1?"); }
// Wraps one window title in quotes; askSaveChanges applies it to each title before joining them
// with a comma and a space.
inline QString quoted() { return tr("«%1»"); }

// reading a window anew after the connection was made again
inline QString typedRowGone() { return tr("Запись, которую вы изменяли, удалена другим пользователем: введённые в неё значения не сохранены."); }

} // namespace Framework::Texts
