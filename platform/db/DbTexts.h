/*
 * Each function translates its source text anew on every call, so callers get the language
 * installed at that moment. Placeholders %1 to %3 are filled by callers with QString::arg. The
 * texts fall into three runs: connection and statement errors, data set errors, and short
 * field-value complaints.
 */
#pragma once

// User-visible texts of the database layer, in one translation context.

#include <QCoreApplication>

namespace Db::Texts {

// The Russian source text is itself the lookup key in the "Db" context, so any edit to a source
// text breaks its match in existing translation files until they are updated.
inline QString tr(const char *text)
{
    return QCoreApplication::translate("Db", text);
}

// %1 is the dialect value from the settings; the text names 1 and 3 as the only allowed values.
inline QString badDialect() { return tr("Неверный диалект SQL в настройках подключения: «%1». Допустимы 1 и 3."); }
inline QString clientLibraryMissing() { return tr("Не удалось загрузить клиентскую библиотеку Firebird «%1»: %2"); }
inline QString clientLibraryBroken() { return tr("Библиотека «%1» не является клиентской библиотекой Firebird."); }
// Three placeholders: the file name, the file's ODS version and the ODS version this server opens.
// The text also tells the user to make a backup with the older server and restore it.
inline QString oldStructure() { return tr("Файл базы данных «%1» записан сервером Firebird прежней версии (структура ODS %2, а этот сервер открывает только ODS %3): открыть его напрямую нельзя. Сделайте резервную копию базы (.fbk) прежней программой или прежним сервером (gbak -b) и восстановите её: virda-dbupgrade --from-backup ФАЙЛ.fbk --database НОВЫЙ.fdb"); }
inline QString notConnected() { return tr("Нет подключения к базе данных."); }
inline QString loginCancelled() { return tr("Вход в программу отменён."); }
inline QString unknownTransactionParameter() { return tr("Неизвестный параметр транзакции: «%1»."); }
inline QString transactionNotActive() { return tr("Транзакция не активна."); }
inline QString eventsNotRegistered() { return tr("Сервер не подтвердил подписку на события базы данных."); }
// The text spans several lines, and %1 gets the detail, which is appended after the fixed
// explanation.
inline QString lostConnection() { return tr("Нет подключения к базе данных.\nСоединение с сервером потеряно; введённое остаётся в окне.\n%1"); }
inline QString reconnectFailed() { return tr("Не удалось подключиться к базе данных заново.\n%1"); }
inline QString foreignKeyReferenced() { return tr("Запись нельзя удалить или изменить: на неё ссылаются другие данные (%1)."); }
inline QString databaseInUse() { return tr("База данных уже открыта другой копией программы."); }
// %1 names the owner (deletedRowOwner()), %2 the referring rows (referringRows()) and %3 a count;
// the next function is the same sentence without the count.
inline QString deleteReferenced() { return tr("%1 есть %2: %3. Сначала удалите их."); }
inline QString deleteReferencedUncounted() { return tr("%1 есть %2. Сначала удалите их."); }
inline QString deletedRowOwner() { return tr("У записи"); }
inline QString referringRows() { return tr("записи таблицы «%1»"); }
inline QString foreignKeyMissing() { return tr("Запись ссылается на данные, которых нет в базе (%1)."); }
inline QString foreignKey() { return tr("Нарушена связь между таблицами (%1)."); }
// %2 is printed before %1. QString::arg fills the lowest number first, so the first arg() call
// supplies %1, the constraint shown in brackets.
inline QString uniqueKey() { return tr("Такая запись уже есть: значение ключа %2 повторяется (%1)."); }
inline QString checkConstraint() { return tr("Значение не прошло проверку ограничения %1."); }
inline QString notValid() { return tr("Недопустимое значение поля %1: %2."); }
// Three placeholders; the text does not say what each one holds.
inline QString noPermission() { return tr("Недостаточно прав: %1 (%2 %3)."); }
inline QString lockConflict() { return tr("Эту запись сейчас изменяет другой пользователь. Повторите действие позже."); }
inline QString stringTooLong() { return tr("Текст не помещается в поле: допустимая длина %1 символов, введено %2."); }
inline QString stringTooLongPlain() { return tr("Текст не помещается в поле базы данных."); }
inline QString unknownParameter() { return tr("В запросе нет параметра «%1»."); }
inline QString parameterCount() { return tr("Запросу нужно параметров: %1, передано: %2."); }
inline QString noStatement() { return tr("Текст запроса пуст."); }
inline QString noCurrentRow() { return tr("Нет текущей строки запроса."); }
inline QString noColumn() { return tr("В результате запроса нет столбца «%1»."); }
// Every parameter text from here to doubleForExact() starts with the parameter name as %1.
inline QString badNumber() { return tr("Параметр «%1»: «%2» не является целым числом."); }
inline QString numberOutOfRange() { return tr("Параметр «%1»: число %2 вне допустимого диапазона."); }
inline QString badDecimal() { return tr("Параметр «%1»: «%2» не является числом с не более чем %3 знаками после запятой."); }
inline QString sumOverflow() { return tr("Сумма поля %1 слишком велика."); }
inline QString badDate() { return tr("Параметр «%1»: «%2» не является датой."); }
inline QString badTime() { return tr("Параметр «%1»: «%2» не является временем."); }
inline QString badBoolean() { return tr("Параметр «%1»: «%2» не является логическим значением."); }
inline QString textTooLong() { return tr("Параметр «%1»: текст длиннее %2 символов."); }
inline QString unsupportedType() { return tr("Параметр «%1»: тип данных сервера %2 не поддерживается."); }
// Refuses to write a floating-point value into an exact field because it could lose precision.
inline QString doubleForExact() { return tr("Параметр «%1»: дробное число с плавающей точкой нельзя записать в точное поле без потерь."); }

// Texts for data sets and their fields, as opposed to single statements.
inline QString badIdentifier() { return tr("Недопустимое имя объекта базы данных: «%1»."); }
inline QString fieldRequired() { return tr("Поле «%1» должно быть заполнено."); }
inline QString notBrowsing() { return tr("Набор данных не в режиме просмотра."); }
inline QString notEditing() { return tr("Набор данных не в режиме редактирования."); }
inline QString notOpen() { return tr("Набор данных закрыт."); }
inline QString emptyDataSet() { return tr("Нет текущей записи."); }
inline QString readOnlyField() { return tr("Поле «%1» только для чтения."); }
inline QString noSuchField() { return tr("Нет поля «%1»."); }
inline QString noStatementFor() { return tr("Не задан запрос для операции «%1»."); }
inline QString lookupValueMissing() { return tr("Значения «%1» нет в списке поля «%2»."); }
inline QString lookupValueAmbiguous() { return tr("Значение «%1» поля «%2» есть в списке несколько раз: выберите нужную строку из списка."); }
// This text asks the user to refresh; the next one says the screen already shows the current
// values.
inline QString recordChangedByOther() { return tr("Запись изменена или удалена другим пользователем. Обновите данные."); }
inline QString recordChangedNotDeleted() { return tr("Запись не удалена: другой пользователь изменил её, пока она была на экране. Теперь на экране её нынешние значения."); }
// %2 takes a complete sentence, such as one of the field texts below.
inline QString badFieldValue() { return tr("Поле «%1»: %2"); }
inline QString badConditionGroup() { return tr("Условие «%1»: после «|» должен стоять номер группы."); }
inline QString recordNotFound() { return tr("Запись не найдена: возможно, её изменил или удалил другой пользователь."); }

// Field-value texts without a field name, starting in lower case; their shape fits the %2 of
// badFieldValue().
inline QString fieldTextTooLong() { return tr("текст длиннее %1 символов."); }
inline QString fieldNotInteger() { return tr("«%1» не является целым числом от %2 до %3."); }
inline QString fieldNotDecimal() { return tr("«%1» не является числом с не более чем %2 знаками после запятой."); }
inline QString fieldNotNumber() { return tr("«%1» не является числом."); }
// The message itself shows the expected date format, day.month.year.
inline QString fieldNotDate() { return tr("«%1» не является датой (дд.мм.гггг)."); }
inline QString fieldNotTime() { return tr("«%1» не является временем."); }
inline QString fieldNotTimestamp() { return tr("«%1» не является датой и временем."); }
inline QString fieldNotBoolean() { return tr("«%1» не является логическим значением."); }

} // namespace Db::Texts
