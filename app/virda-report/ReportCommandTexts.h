/*
 * Each user-facing message of the report renderer is an inline function that looks up its text
 * through tr, so they all share the one translation context "ReportCli" and a translator sees them
 * together. Messages with %1 or %2 come back with the placeholders still in place, and the caller
 * fills them with QString::arg.
 */
#pragma once

// Messages of the command-line report renderer, in one translation context.

#include <QCoreApplication>

namespace ReportCli::Texts {

// The lookup runs at call time, so a translator installed after start-up still applies; with no
// translation loaded, the source literal comes back unchanged.
inline QString tr(const char *text)
{
    return QCoreApplication::translate("ReportCli", text);
}

// The exit codes spelled out here are the values of ReportCli::ExitCode, so the two must change
// together or the help text misleads.
inline QString description()
{
    return tr("Печать отчетов ВИРДА из базы данных или из файла шаблона.\n"
              "Код завершения: 0 - готово, 1 - неверные параметры, 2 - нет отчета, "
              "3 - ошибка шаблона или скрипта или подготовка прервана, "
              "4 - ошибка базы данных.");
}
inline QString helpOption() { return tr("Показать эту справку."); }
inline QString idOption() { return tr("Номер отчета в таблице IBE$REPORTS."); }
inline QString fileOption() { return tr("Файл шаблона отчета (.fr3)."); }
inline QString varOption()
{
    return tr("Переменная отчета: имя=выражение, как его передают окна программы "
              "(текст в одинарных кавычках, число как есть). Можно повторять.");
}
inline QString textOption()
{
    return tr("Переменная отчета с текстовым значением: имя=текст (кавычки ставятся сами). "
              "Можно повторять.");
}
inline QString outOption()
{
    return tr("Файл результата; формат по расширению: .pdf, .html, .odt, .txt. "
              "Без него текст отчета выводится на экран.");
}
inline QString evalOption() { return tr("Вывести значение выражения скрипта отчета."); }
inline QString databaseOption()
{
    return tr("База данных (иначе - из настроек программы); пользователь и пароль "
              "берутся из ISC_USER и ISC_PASSWORD.");
}
// %1 is left for the caller to fill with the default limit in seconds.
inline QString timeoutOption()
{
    return tr("Предельное время подготовки отчета в секундах (по умолчанию %1; 0 - без "
              "предела). Дольше - отчет прерывается, файл не записывается.");
}

inline QString nothingToDo()
{
    return tr("Укажите отчет (--id или --file) или выражение (--eval).");
}
inline QString bothSources() { return tr("Укажите либо --id, либо --file, но не оба."); }
inline QString badId() { return tr("Неверный номер отчета: %1"); }
inline QString badVariable() { return tr("Неверная переменная \"%1\": ожидается имя=значение."); }
inline QString badFormat()
{
    return tr("Неизвестный формат файла \"%1\": ожидается .pdf, .html, .odt или .txt.");
}
inline QString reportMissing() { return tr("Отчета с номером %1 нет в базе."); }
inline QString fileMissing() { return tr("Файл шаблона \"%1\" не найден."); }
inline QString badTimeout() { return tr("Неверное время подготовки: %1"); }
inline QString aborted() { return tr("Отчет прерван."); }
// %1 takes the time limit in seconds.
inline QString timedOut()
{
    return tr("Подготовка отчета прервана: она длилась дольше %1 с (параметр --timeout).");
}
inline QString terminated() { return tr("Подготовка отчета прервана сигналом завершения."); }
inline QString notWritten() { return tr("Файл %1 не записан."); }
// Two placeholders: %1 is the file name and %2 the page count, so the arg calls must follow that
// order.
inline QString written() { return tr("Отчет записан в файл %1 (страниц: %2)."); }

} // namespace ReportCli::Texts
