/*
 * Wraps each user-visible string of the register in a function, so the text is looked up in the
 * translation catalogue at each call rather than once. Each function passes its Russian source
 * text to tr, and callers fill the %n placeholders with QString::arg in the order the text numbers
 * them.
 */
#pragma once

// User-visible texts of the firm register, its account and the imports, in one translation
// context.

#include <QCoreApplication>

namespace Firms::Texts {

// The Russian text is the catalogue key, so changing even one character of a text below loses its
// translation until the catalogue is updated.
inline QString tr(const char *text)
{
    return QCoreApplication::translate("Firms", text);
}

inline QString firms() { return tr("Фирмы"); }
inline QString firmCard() { return tr("Фирма: %1 «%2»"); }
inline QString registerBox() { return tr("Реестр"); }
inline QString firmMenu() { return tr("Фирма"); }
inline QString billsMenu() { return tr("Счета"); }
inline QString monthsHint() { return tr("Количество месяцев членских"); }
inline QString yearHint() { return tr("Учетный год"); }
inline QString import8() { return tr("Импорт платежей 1С 8.*"); }
inline QString import8Hint() { return tr("Импорт платежей 1С версии 8.*"); }
inline QString import7() { return tr("Импорт платежей 1С 7.*"); }
inline QString import7Hint() { return tr("Импорт платежей 1С версии 7.*"); }
inline QString importCategory() { return tr("1С"); }
// %1 is the payer's taxpayer number, which the import cuts to 40 characters.
inline QString noFirmWithInn() { return tr("Не разнесено: нет фирмы с ИНН %1"); }
inline QString severalFirmsWithInn() { return tr("Не разнесено: несколько фирм с ИНН %1"); }
inline QString accountingLogin() { return tr("Вход в 1С"); }
inline QString accountingPasswordPrompt() { return tr("Пароль пользователя %1 для %2:"); }
inline QString unmatchedPayments() { return tr("Неразнесенные платежи"); }
inline QString unmatchedDate() { return tr("Дата"); }
inline QString unmatchedAmount() { return tr("Сумма"); }
inline QString unmatchedKind() { return tr("Вид"); }
inline QString unmatchedInn() { return tr("ИНН"); }
inline QString unmatchedPayer() { return tr("Плательщик"); }
inline QString unmatchedText() { return tr("Назначение"); }
inline QString unmatchedReason() { return tr("Причина"); }
inline QString assignToFirm() { return tr("Отнести к фирме"); }
inline QString firmLabel() { return tr("Фирма:"); }
inline QString chooseFirmFirst() { return tr("Выберите фирму из списка."); }
inline QString unmatchedHint() { return tr("Платежи, которые импорт не смог отнести к фирме"); }
inline QString odataAddressSetting() { return tr("Адрес OData"); }
inline QString odataUserSetting() { return tr("Пользователь"); }
inline QString ownAccountSetting() { return tr("Расчетный счет"); }
inline QString statementFolderSetting() { return tr("Папка выписок"); }
inline QString noOdataAddress()
{
    return tr("Не задан адрес 1С: раздел «1С», значение «Адрес OData» в настройках программы.");
}
inline QString chooseStatement() { return tr("Выписка банка"); }
inline QString statementFilter() { return tr("Выписки банка (*.txt);;Все файлы (*)"); }
inline QString importReading() { return tr("Чтение платежей: %1"); }
inline QString importRead() { return tr("Прочитано строк: %1"); }
inline QString cancel() { return tr("Отмена"); }
// ImportResult::summary fills this with the movements read, stored, kept for review and skipped,
// in that order.
inline QString importSummary() { return tr("Прочитано %1: загружено %2, на разбор %3, пропущено %4"); }
// The import's skip step fills this with the movement's identity, its date, its amount, the payer
// or else the taxpayer number, and the reason.
inline QString skippedDocument() { return tr("Пропущено: %1 от %2 на сумму %3, плательщик %4: %5"); }
inline QString targetedPayment() { return tr("целевой взнос"); }
inline QString noKind() { return tr("вид платежа не определён"); }
inline QString alreadyAssigned() { return tr("платёж уже отнесён к фирме из неразнесённых"); }
// %1 is the bill mark as it stands in the payment text; %2 is the number read from it.
inline QString severalFirmsWithBill() { return tr("Не разнесено: счёт %1, номер %2 у нескольких фирм"); }
inline QString chooseKindFirst() { return tr("Выберите вид платежа."); }
inline QString kindLabel() { return tr("Вид:"); }
// One log line per payment: date, firm or payer, amount and kind. importLineReason is appended to
// it when the payment goes to review.
inline QString importLine() { return tr("%1  %2  %3  %4"); }
inline QString importLineReason() { return tr(" — %1"); }
// Stands in the log line for a payer that no firm was found for.
inline QString payerWithInn() { return tr("ИНН %1"); }
inline QString logDate() { return tr("%1 %2 %3"); }
inline QString detailedImportLogSetting() { return tr("Подробный журнал импорта"); }
inline QString importCount() { return tr("Загружено %1, не разнесено %2"); }
inline QString readReceiptsQuestion() { return tr("Прочитать поступления с %1 по %2?"); }
// "Cчета c…": the first letter of "Cчета" and the word "c" are Latin letters
inline QString billsFromThisMonth() { return tr("C\u0447\u0435\u0442\u0430 c \u0442\u0435\u043a\u0443\u0449\u0435\u0433\u043e \u043c\u0435\u0441\u044f\u0446\u0430"); }
inline QString billsFromThisMonthHint() { return tr("Выставить счета, начинаяя с текущего месяца"); }
inline QString billsFromNextMonth() { return tr("C\u0447\u0435\u0442\u0430 c\u043e \u0441\u043b\u0435\u0434\u0443\u044e\u0449\u0435\u0433\u043e \u043c\u0435\u0441\u044f\u0446\u0430"); }
inline QString billsFromNextMonthHint() { return tr("Выставить счета, начинаяя со следующего месяца"); }
inline QString paymentsCategory() { return tr("Платежи"); }
inline QString billsWritten() { return tr("Выставлено счетов: %1"); }
inline QString billsAlreadyThere() { return tr("Счета за %1 уже выставлены"); }
inline QString monthOfYear() { return tr("%1 %2"); }
inline QString monthsOfYear() { return tr("%1 – %2 %3"); }

// detail tabs
inline QString movements() { return tr("Движение"); }
// Same text as paymentsCategory, but a separate function. While the texts match, both share one
// catalogue entry.
inline QString payments() { return tr("Платежи"); }
inline QString contacts() { return tr("Контактные лица"); }
inline QString phones() { return tr("Телефоны"); }
inline QString inspections() { return tr("Проверки"); }

// conditions
inline QString conditionMembers() { return tr("Члены ВИРДА"); }
inline QString conditionActive() { return tr("Действующие"); }
inline QString conditionToday() { return tr("На сегодня"); }

inline QString document() { return tr("Есть"); }
inline QString noDocument() { return tr("Нет"); }

// messages
inline QString chooseKindAndDecision() { return tr("Выберите вид протокола и решение"); }
// %1 is the taxpayer number, %2 the other firm's name and %3 its code.
inline QString sameInn()
{
    // The two literals join into one text at compile time, and the catalogue key is that joined
    // text, the space between them included.
    return tr("ИНН %1 уже есть у фирмы «%2» (код %3). Две фирмы с одним ИНН мешают импорту "
              "платежей. Сохранить все же?");
}

} // namespace Firms::Texts
