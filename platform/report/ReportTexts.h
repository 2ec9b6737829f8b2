/*
 * Each function returns one user-visible message, translated at the moment it is called through
 * QCoreApplication::translate in the "Report" context, so the text follows whichever translator is
 * installed when the message is built. Callers fill the numbered placeholders with QString::arg in
 * order. For example, TemplateReader::fail passes the line to xmlError first and the message
 * second. A few entries have no placeholder and serve as fixed words.
 */
#pragma once

// User-visible texts of the report engine, in one translation context.

#include <QCoreApplication>

namespace Rpt::Texts {

inline QString tr(const char *text)
{
    // Every text shares the "Report" context, so a translation file must list them under that
    // context for any of them to be translated.
    return QCoreApplication::translate("Report", text);
}

inline QString xmlError() { return tr("Ошибка в шаблоне отчета, строка %1: %2"); }
inline QString notTemplate() { return tr("Это не шаблон отчета: корневой элемент «%1»"); }
inline QString unknownElement() { return tr("Неизвестный элемент «%1»"); }
inline QString unknownBandType() { return tr("Неизвестный вид бэнда «%1»"); }
inline QString badNumber() { return tr("Недопустимое число «%1» в атрибуте «%2»"); }
inline QString unknownPaper() { return tr("Неизвестный размер бумаги «%1»"); }
inline QString marginsTooWide() { return tr("Поля «%1» не оставляют места на странице"); }
inline QString fileReadError() { return tr("Не удалось прочитать файл «%1»: %2"); }
inline QString fileWriteError() { return tr("Не удалось записать файл «%1»: %2"); }
inline QString scriptError() { return tr("Ошибка в скрипте отчета, строка %1: %2"); }
inline QString expressionError()
{
    // Four placeholders, filled in order: the expression, the band, the template line and the
    // failure text.
    return tr("Ошибка в выражении «%1» бэнда «%2», строка %3 шаблона: %4");
}
inline QString variableError() { return tr("Ошибка в значении переменной «%1»: %2"); }
inline QString unknownVariable() { return tr("Переменная «%1» не найдена"); }
inline QString unclosedPlaceholder()
{
    return tr("Незакрытая скобка выражения в бэнде «%1», строка %2 шаблона");
}
inline QString unknownDataSet()
{
    return tr("Бэнд «%1» ссылается на неизвестный набор данных «%2»");
}
inline QString unknownGroup()
{
    return tr("Подвал группы «%1» ссылается на неизвестную группу «%2»");
}
inline QString groupWithoutData()
{
    return tr("Группа «%1» не относится ни к одному бэнду данных");
}
inline QString crossTabField()
{
    return tr("Кросс-таблице «%1» не задано поле «%2»");
}
inline QString unknownAggregate() { return tr("Неизвестная функция кросс-таблицы «%1»"); }
inline QString crossTabNotNumber()
{
    return tr("Кросс-таблица «%1»: поле «%2» не число, его нельзя сложить");
}
// No placeholder: a fixed word, not a message.
inline QString totalTitle() { return tr("Итого"); }
inline QString duplicateName() { return tr("Имя «%1» в отчете занято дважды"); }
inline QString noDatabase() { return tr("Отчету не задано подключение к базе данных"); }
inline QString dataSetError() { return tr("Ошибка в наборе данных «%1», строка %2 шаблона: %3"); }
inline QString functionError() { return tr("Ошибка в функции %1: %2"); }
inline QString unknownField() { return tr("Поле «%1.%2» не найдено"); }
inline QString sumOverflow() { return tr("Переполнение суммы поля «%1»"); }
inline QString exportError() { return tr("Не удалось экспортировать отчет в файл «%1»"); }
inline QString interrupted() { return tr("Подготовка отчета прервана"); }
// The yes and no words come from the same context as the messages, so they are translated along
// with them.
inline QString yes() { return tr("Да"); }
inline QString no() { return tr("Нет"); }

} // namespace Rpt::Texts
