/*
 * Supplies each user-visible message of the schema upgrade as a translatable string under the
 * single context "Schema". Every function returns its Russian source text looked up through tr.
 * Callers fill the numbered placeholders with QString::arg in the order the numbers give.
 */
#pragma once

// User-visible texts of the schema upgrade, in one translation context.

#include <QCoreApplication>

namespace Schema::Texts {

// The source text is the lookup key for QCoreApplication::translate, so editing a string here
// loses its existing translations.
inline QString tr(const char *text)
{
    return QCoreApplication::translate("Schema", text);
}

// %1 is the recorded version and %2 the needed version. %3 is the database name, placed into the
// upgrade command line; versionMismatch fills the placeholders in that order.
inline QString databaseOlder()
{
    return tr("База данных версии %1, программе нужна версия %2. Обновите базу: virda-dbupgrade "
              "--database %3");
}
// %1 is the database's version and %2 the highest version this build knows.
inline QString databaseNewer()
{
    return tr("Программа старше базы данных: база версии %1, программа знает версии до %2. "
              "Установите новую версию программы.");
}
// %1 is the database's version and %2 the highest version the upgrade tool knows; the text states
// that nothing was changed.
inline QString toolOlder()
{
    return tr("База данных версии %1 новее этой программы обновления (она знает версии до %2): "
              "ничего не изменено. Возьмите virda-dbupgrade новой версии программы.");
}
inline QString databaseState()
{
    return tr("База данных %1: версия %2, нужна версия %3.");
}
inline QString noVersionRecorded()
{
    return tr("База данных %1: версия не записана, нужна версия %2.");
}
inline QString baselineRecognised()
{
    return tr("Таблицы и процедуры совпадают с исходной схемой (проверено по системным таблицам): "
              "это версия 1.");
}
inline QString notBaseline()
{
    // %1 receives the list of differences, built from the objectMissing, objectDifferent and
    // objectInTheWay lines.
    return tr("База данных без записанной версии не совпадает с исходной схемой; ничего не "
              "изменено.\n%1");
}
inline QString objectMissing()
{
    return tr("нет: %1");
}
inline QString objectDifferent()
{
    // %1 names the object, %2 is the expected definition and %3 the one found in the database.
    return tr("отличается: %1: нужно «%2», в базе «%3»");
}
inline QString objectInTheWay()
{
    return tr("уже есть, его создаёт обновление: %1");
}
inline QString nothingToDo()
{
    return tr("Обновлять нечего: база данных уже версии %1.");
}
inline QString stepsToApply()
{
    return tr("Шаги обновления:");
}
inline QString stepLine()
{
    // The two leading spaces indent each step under the heading from stepsToApply.
    return tr("  %1 %2");
}
inline QString versionsTable()
{
    return tr("  таблица версий SCHEMA_VERSION");
}
inline QString dryRunEnd()
{
    return tr("Пробный запуск (--dry-run): ничего не изменено.");
}
inline QString importedSourceNeeded()
{
    // %1 and %2 identify the step. The text lists the three accepted values of --imported-source.
    return tr("Шаг %1 (%2) отмечает платежи, загруженные прежней программой. Укажите, откуда она "
              "их загружала: --imported-source 1c8, --imported-source bank или --imported-source "
              "none (все платежи остаются введёнными вручную). Ничего не изменено.");
}
inline QString importedSourceChosen()
{
    return tr("Платежи прежних загрузок (суммы больше нуля) получат источник «%1».");
}
inline QString importedSourceNone()
{
    return tr("Все платежи остаются введёнными вручную (--imported-source none).");
}
inline QString backupStarted()
{
    return tr("Резервная копия: %1");
}
inline QString backupFailed()
{
    return tr("Резервная копия не сделана: %1\nБаза данных не изменена.");
}
inline QString backupEmpty()
{
    return tr("файл копии не создан или пуст");
}
inline QString backupSkipped()
{
    return tr("Резервная копия не делается (--no-backup).");
}
inline QString stepStarted()
{
    return tr("Шаг %1 (%2)...");
}
inline QString stepApplied()
{
    return tr("Шаг %1 (%2) применён.");
}
inline QString versionsCreated()
{
    return tr("Таблица версий создана, записана версия 1.");
}
inline QString stepFailed()
{
    // %1 and %2 identify the step, %3 is the server's error, %4 the statement's line within the
    // step, and %5 the version the database stays at.
    return tr("Шаг %1 (%2) не применён: %3\nОператор в строке %4 шага. База данных осталась версии "
              "%5: из этого шага ничего не записано.");
}
inline QString stepHasCommand()
{
    // %3 is the offending command and %4 its line within the step; the whole step is refused
    // before anything runs.
    return tr("Шаг %1 (%2) содержит команду «%3» в строке %4: шаг выполняется одной транзакцией и "
              "не может её содержать. Ничего не изменено.");
}
inline QString restoreTargetExists()
{
    return tr("Файл %1 уже есть: копия восстанавливается только в новый файл, существующая база не "
              "перезаписывается. Ничего не изменено.");
}
inline QString restoreStarted()
{
    return tr("Восстановление копии %1 в новую базу %2");
}
inline QString restoreFailed()
{
    return tr("Копия не восстановлена: %1");
}
inline QString otherCharset()
{
    // %1 is the database's character set.
    return tr("Текст в базе хранится не в UTF8 (кодировка базы %1), а шаги обновления рассчитаны "
              "на базу UTF8. Такую базу это обновление не переводит; ничего не изменено.");
}
inline QString upgraded()
{
    return tr("База данных обновлена до версии %1.");
}
inline QString remainingDifferences()
{
    return tr("Отличия от новой базы данных, оставленные как есть:");
}

} // namespace Schema::Texts
