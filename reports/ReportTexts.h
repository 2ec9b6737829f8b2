/*
 * Each accessor passes its Russian source text through tr at call time, so it uses whatever
 * translator is installed then. Texts with %1 or %2 are filled by the caller with QString::arg, in
 * that order.
 */
#pragma once

// User-visible texts of the report functions, in one translation context.

#include <QCoreApplication>

namespace Reports::Texts {

// The source text is the lookup key, so editing a literal below loses its existing translation.
inline QString tr(const char *text)
{
    return QCoreApplication::translate("Reports", text);
}

inline QString functionCategory() { return tr("Функции Брелькова"); }
inline QString moneyToStrDescription() { return tr("Форматирует денежную сумму прописью"); }
inline QString integerInWordsDescription()
{
    return tr("Форматирует целое число прописью с учетом рода");
}
inline QString oddDigitsDescription()
{
    return tr("Форматирует длинное целое число четным количеством символов длиной не менее 4");
}
inline QString fioPadegDescription() { return tr("Преобразует ФИО в нужный падеж"); }
inline QString postPadegDescription() { return tr("Склоняет должность в нужный падеж"); }
inline QString srokDescription() { return tr("Вычисляет срок в годах и месяцах"); }
inline QString officePadegDescription() { return tr("Название подразделения в падеже"); }

inline QString fioExportMissing()
{
    return tr("Функция 'GetFIOPadegFSAS' в библиотеке PADEG.DLL не найдена");
}
inline QString appointmentExportMissing()
{
    return tr("Функция 'GetAppointmentPadeg' в библиотеке PADEG.DLL не найдена");
}
inline QString officeExportMissing()
{
    return tr("Функция 'GetOfficePadeg' в библиотеке PADEG.DLL не найдена");
}
inline QString bufferTooSmall()
{
    return tr("Размер буфера недостаточен для размещения результата преобразования ФИО");
}
inline QString badGender() { return tr("Недопустимое значение рода"); }
inline QString badCase() { return tr("Недопустимое значение падежа"); }
inline QString unknownCode() { return tr("Неизвестный код ошибки: %1"); }

// The conversion texts get the offending value as %1, filled from its toString. outOfRange also
// receives the value, not the bounds.
inline QString notInteger() { return tr("«%1» не является целым числом"); }
inline QString notNumber() { return tr("«%1» не является числом"); }
inline QString notBoolean() { return tr("«%1» не является логическим значением"); }
inline QString notDate() { return tr("«%1» не является датой"); }
inline QString outOfRange() { return tr("Число %1 вне допустимого диапазона"); }
inline QString notText() { return tr("«%1» не является текстом"); }
inline QString noValue() { return tr("Значение не задано"); }
// %1 is the function's name as scripts write it, and %2 is the argument's position counted from 1.
inline QString missingArgument() { return tr("Функции %1 не передан аргумент %2"); }

// Saving a report from the designer. The "c" before "номером" is a Latin letter.
inline QString saveReportTitle() { return tr("Сохранить отчет"); }
// The *.fr3 pattern matches the default suffix that saveToFile sets on the dialog.
inline QString saveReportFilter() { return tr("Файлы отчетов (*.fr3)"); }
inline QString saveToBaseQuestion()
{
    // %1 is the report's id and %2 its stored name, which is empty when the row was not found.
    return tr("Сохранить отчет в базе c номером %1 и именем «%2»?");
}
inline QString reportGroup() { return tr("Группа отчетов %1"); }
inline QString reportMissing() { return tr("Отчета с номером %1 больше нет в базе."); }

} // namespace Reports::Texts
