/*
 * Gathers the user-visible messages of the bank-statement and OData readers as inline functions.
 * Each one translates its Russian source text in the single "Accounting" context. Callers fill the
 * %1…%3 placeholders with QString::arg, so each text's placeholder count and order must stay as
 * its callers use them. A translation that drops or reorders a placeholder changes what the
 * messages show.
 */
#pragma once

// User-visible texts of the accounting readers, in one translation context.

#include <QCoreApplication>

namespace Accounting::Texts {

// The Russian text is both the shown default and the lookup key, so editing it here detaches any
// existing translation of it.
inline QString tr(const char *text)
{
    return QCoreApplication::translate("Accounting", text);
}

// Names of the two payment sources, as a reader's sourceName returns them.
inline QString bankSource() { return tr("банковская выписка"); }
inline QString odataSource() { return tr("1С 8"); }

// The bank exchange text
inline QString cannotOpen() { return tr("Не удалось открыть файл «%1»: %2"); }
// The frame for every fault inside a bank file: %1 the line number, %2 the encoding the text was
// read in, %3 the fault itself, which is one of the texts that follow.
inline QString atLine() { return tr("Строка %1 (кодировка %2): %3"); }
inline QString notBankExchange() { return tr("файл не является выпиской 1CClientBankExchange"); }
// Two forms, like the two noEquals texts: the file's text is quoted only when it reads as Russian,
// so a line decoded in the wrong code page gets the form without it.
inline QString unknownEncoding() { return tr("неизвестная кодировка «%1»"); }
inline QString unreadableEncoding() { return tr("неизвестная кодировка"); }
inline QString noEquals() { return tr("нет знака «=» в строке «%1»"); }
inline QString noEqualsUnreadable() { return tr("нет знака «=» в строке, текст которой не читается в этой кодировке"); }
// %1 is a closing key that came with no matching section open.
inline QString unexpectedLine() { return tr("«%1» здесь не ожидается"); }
inline QString documentNotEnded() { return tr("документ не закончен строкой КонецДокумента"); }
inline QString accountSectionNotEnded() { return tr("секция расчётного счёта не закрыта строкой КонецРасчСчет"); }
inline QString noEndOfFile() { return tr("нет строки КонецФайла: файл записан не полностью"); }
inline QString badDate() { return tr("«%1» не является датой вида ДД.ММ.ГГГГ"); }
inline QString noDate() { return tr("в документе нет даты (Дата)"); }
inline QString badAmount() { return tr("«%1» не является суммой с не более чем двумя знаками после запятой"); }
inline QString noAmount() { return tr("в документе нет суммы (Сумма)"); }
// These three are thrown without the line frame, since they concern the statement as a whole.
inline QString noOwnAccount() { return tr("В выписке не указан расчётный счёт (РасчСчет)."); }
inline QString severalAccounts() { return tr("В выписке несколько счетов (%1): укажите счёт ассоциации в настройках (раздел «1С», значение «Расчетный счет»)."); }
// %1 is the first account the statement names, %2 the account set in the settings.
inline QString otherAccount() { return tr("Выписка по счету %1, а не по счету ассоциации %2"); }
// Notes, not errors: the file was still read. %1 is the file name, %2 the encoding the header
// names.
inline QString readAsUtf8() { return tr("Выписка «%1» записана в UTF-8, хотя в ней указана кодировка «%2»: прочитана как UTF-8"); }
// %1 is the file name, %2 the encoding used, %3 the one the header names; %2 appears twice and
// both places take the same argument.
inline QString readAsOtherPage() { return tr("Выписка «%1» записана в кодировке %2, хотя в ней указана «%3»: прочитана в %2"); }
// Skip reasons for movements that are handed over but are no payment; outsideYear takes the date
// first, then the year.
inline QString outgoingDocument() { return tr("исходящий платёж"); }
inline QString otherAccountDocument() { return tr("документ не по счёту ассоциации"); }
inline QString outsideYear() { return tr("дата %1 вне учётного года %2"); }

// 1C:Enterprise 8 over OData
inline QString noConnection() { return tr("Нет связи с 1С: %1"); }
inline QString timedOut() { return tr("1С не ответила за %1 с."); }
inline QString unauthorized() { return tr("1С не приняла имя пользователя или пароль"); }
// Two forms of an HTTP error, each with two placeholders; the first also carries a text after a
// colon.
inline QString httpErrorWithMessage() { return tr("1С ответила ошибкой %1: %2"); }
inline QString httpError() { return tr("1С ответила ошибкой %1 (%2)"); }
inline QString badJson() { return tr("Ответ 1С не удалось прочитать: %1"); }
inline QString badJsonShape() { return tr("ответ не похож на данные OData"); }
inline QString badMetadata() { return tr("Описание данных 1С ($metadata) не удалось прочитать: %1"); }
inline QString noRecordsType() { return tr("В описании данных 1С нет движений с субконто регистра бухгалтерии «%1»: проверьте состав стандартного интерфейса OData."); }
inline QString noProperty() { return tr("В описании движений регистра бухгалтерии «%1» нет реквизита %2."); }
inline QString badODataAmount() { return tr("1С прислала сумму «%1», которая не является числом с не более чем двумя знаками после запятой."); }
inline QString badPeriod() { return tr("1С прислала дату движения «%1» в неизвестном виде."); }
inline QString counterpartyUnread() { return tr("контрагент 1С не прочитан: %1"); }

} // namespace Accounting::Texts
