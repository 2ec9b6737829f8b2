/*
 * Every user-visible text of the registers, each behind a function in the one translation context
 * "Registers". Each call translates again, so the text follows whatever translator is installed at
 * the time of the call. Texts containing %1 or %2 are patterns for QString::arg.
 */
#pragma once

// User-visible texts of the registers, in one translation context.

#include <QCoreApplication>

namespace Registers::Texts {

inline QString tr(const char *text)
{
    // With no translation loaded, QCoreApplication::translate returns the source text unchanged.
    return QCoreApplication::translate("Registers", text);
}

inline QString protocols() { return tr("Протоколы"); }
inline QString protocolNumber() { return tr("Номер"); }
inline QString date() { return tr("Дата"); }
inline QString protocolKind() { return tr("Вид протокола"); }
inline QString businessField() { return tr("ВИРДА"); }
// The same source text in one context gets one translation, so decisionNumber, orderNumber and
// directionNumber can never differ from each other; the same holds for orders and logTableOrder,
// and for persons and logTablePerson.
inline QString decisionNumber() { return tr("№"); }
inline QString firm() { return tr("Организация"); }
inline QString decision() { return tr("Решение"); }

inline QString dictionaries() { return tr("Словари"); }
inline QString dictionary() { return tr("Словарь"); }
inline QString values() { return tr("Значения"); }

// persons
inline QString persons() { return tr("Персоны"); }
inline QString personCard() { return tr("Персона: %1"); }
// For an initial: arg("И") gives "И.".
inline QString initial() { return tr("%1."); }
// The first argument is the number and the second the date.
inline QString protocolCard() { return tr("Протокол № %1 от %2"); }
inline QString decisionCard() { return tr("Решение: %1"); }
inline QString orderCard() { return tr("Приказ № %1 от %2"); }
inline QString surname() { return tr("Фамилия"); }
inline QString firstName() { return tr("Имя"); }
inline QString patronymic() { return tr("Отчество"); }
// The '|' splits a column title into two parts: the shared heading, then the column's own line.
inline QString workPhone() { return tr("Телефон|рабочий"); }
inline QString mobilePhone() { return tr("Телефон|мобильный"); }
inline QString remarks() { return tr("Примечания"); }
inline QString specialistNumber() { return tr("№ в НРС"); }
inline QString retraining() { return tr("Дата переподготовки"); }
inline QString personFirm() { return tr("Фирма|Название"); }
inline QString personPost() { return tr("Фирма|Должность"); }
inline QString lastAssessment() { return tr("Дата НОК|последняя"); }
inline QString nextAssessment() { return tr("Дата НОК|следующая"); }
inline QString firmNumber() { return tr("Фирма|№"); }
inline QString firmState() { return tr("Фирма|Состояние"); }
inline QString conditionRegistered() { return tr("В реестве специалистов"); }
inline QString conditionOverdue() { return tr("Просроченные"); }
inline QString conditionActiveMembers() { return tr("Только действющих членов"); }

// orders and inspections
inline QString orders() { return tr("Приказы"); }
inline QString orderNumber() { return tr("№"); }
inline QString year() { return tr("Год"); }
inline QString orderDate() { return tr("Дата приказа"); }
inline QString startDate() { return tr("Дата|начала"); }
inline QString stopDate() { return tr("Дата|окончания"); }
inline QString inspectedFirm() { return tr("Название фирмы"); }
inline QString firmName() { return tr("Название"); }
inline QString firmInn() { return tr("ИНН"); }
inline QString actNumber() { return tr("Акт|номер"); }
inline QString inspectionKind() { return tr("Вид проверки"); }
inline QString actDate() { return tr("Акт|дата"); }
inline QString actText() { return tr("Акт|текст"); }
inline QString document() { return tr("Есть"); }
inline QString noDocument() { return tr("Нет"); }
inline QString loading() { return tr("Загрузка..."); }
inline QString directionNumber() { return tr("№"); }
inline QString direction() { return tr("Направление"); }
inline QString finding() { return tr("Результат"); }
inline QString notice() { return tr("В уведомление"); }
inline QString inspectionMenu() { return tr("Проверка"); }
// The '&' marks the letter that Qt uses for the keyboard shortcut; it is not shown.
inline QString loadAct() { return tr("&Загрузить акт..."); }
inline QString loadActHint() { return tr("Загрузить акт проверки из файла"); }
inline QString viewAct() { return tr("Просмотр"); }
inline QString removeAct() { return tr("Удалить акт..."); }
inline QString removeActQuestion() { return tr("Удалить текст акта?"); }
// In Qt's file dialog filter form "description (patterns)", only *.docx files are offered.
inline QString actFilter() { return tr("Документы Word (*.docx)"); }
inline QString addFirmQuestion() { return tr("Добавить организацию %1 с ИНН %2 в проверку?"); }
inline QString unreadableAct() { return tr("Не удалось прочитать файл %1: %2"); }
inline QString actNotOpened() { return tr("Не удалось открыть акт: для файлов DOCX не назначена программа."); }
inline QString actNumberFirst() { return tr("Сначала укажите номер акта: результаты проверки относятся к акту."); }
inline QString noOrderForFirm() { return tr("Сначала выберите приказ, в проверку которого добавить организацию."); }

// the change log
inline QString changeLogTitle() { return tr("Журнал изменений"); }
inline QString logWhen() { return tr("Когда"); }
inline QString logUser() { return tr("Пользователь"); }
inline QString logRole() { return tr("Роль"); }
inline QString logTable() { return tr("Данные"); }
inline QString logOperation() { return tr("Действие"); }
inline QString logRowKey() { return tr("Запись"); }
inline QString logFirm() { return tr("Фирма"); }
inline QString logColumn() { return tr("Поле"); }
inline QString logOldValue() { return tr("Было"); }
inline QString logNewValue() { return tr("Стало"); }
// operationCaption shows these three for the log's operation codes I, U and D.
inline QString logAdded() { return tr("добавление"); }
inline QString logChanged() { return tr("изменение"); }
inline QString logDeleted() { return tr("удаление"); }
// roleCaption shows this for an empty role and for the role NONE.
inline QString logNoRole() { return tr("без роли"); }
// titledRecord fills this with a column title and its value, and joins the pairs with
// logValueSeparator.
inline QString logColumnValue() { return tr("%1: %2"); }
inline QString logValueSeparator() { return tr("; "); }
// These six are the captions in loggedTables, used both in the log grid and in the table filter.
inline QString logTableFirm() { return tr("Фирмы"); }
inline QString logTableDecision() { return tr("Решения"); }
inline QString logTablePay() { return tr("Счета и платежи"); }
inline QString logTablePerson() { return tr("Персоны"); }
inline QString logTableCheck() { return tr("Проверки"); }
inline QString logTableOrder() { return tr("Приказы"); }
// The first item of the user and table choices; it has no item data, so its parameter is null and
// every value matches.
inline QString logEveryone() { return tr("(все)"); }
inline QString logFrom() { return tr("с"); }
inline QString logTo() { return tr("по"); }
// Tooltip of the firm choice; an empty firm text sets no firm filter.
inline QString logFirmHint() { return tr("Начните вводить название фирмы; пусто — все фирмы"); }

} // namespace Registers::Texts
