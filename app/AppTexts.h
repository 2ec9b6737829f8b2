/*
 * User-visible texts of the shell. Every function looks its Russian source text up through
 * QCoreApplication::translate under the one context "App". So a translation file can replace any
 * of them, and the source text itself is shown when no translator is installed. Texts with %1 or
 * %2 are filled by the caller with QString::arg.
 */
#pragma once

// User-visible texts of the application shell, in one translation context.

#include <QCoreApplication>

namespace App::Texts {

// The source text doubles as the lookup key: editing a text detaches it from any existing
// translation.
inline QString tr(const char *text)
{
    return QCoreApplication::translate("App", text);
}

inline QString applicationTitle() { return tr("Норвела ВИРДА"); }
inline QString mainWindowTitle() { return tr("ВИРДА"); }
// %1 is the role name and %2 the user: SilentLogin fills them with arg(role, currentUser) when the
// server connects without the role.
inline QString roleNotGranted() { return tr("Роль «%1» не предоставлена пользователю %2: программа работает без неё, с правами самого пользователя. Обратитесь к администратору базы данных."); }
// Appended after a newline to login failure texts.
inline QString programWillClose() { return tr("Программа будет закрыта."); }

// login dialog
inline QString loginTitle() { return tr("Вход в базу данных"); }
inline QString loginDatabase() { return tr("База данных:"); }
inline QString loginUser() { return tr("Пользователь:"); }
inline QString loginPassword() { return tr("Пароль:"); }
inline QString loginRole() { return tr("Роль:"); }

// register actions
inline QString windowsCategory() { return tr("Окна"); }
inline QString firms() { return tr("Фирмы"); }
inline QString firmsHint() { return tr("Реестр фирм — членов ВИРДА"); }
inline QString orders() { return tr("Приказы"); }
inline QString protocols() { return tr("Протоколы"); }
inline QString persons() { return tr("Персоны"); }
inline QString dictionaries() { return tr("Словари"); }
inline QString changeLog() { return tr("Журнал изменений"); }

// main menu
inline QString menuData() { return tr("Данные"); }
inline QString menuReports() { return tr("Отчеты"); }
inline QString menuService() { return tr("Сервис"); }
inline QString menuWindows() { return tr("Окна"); }
inline QString menuHelp() { return tr("Справка"); }
inline QString menuPlugins() { return tr("Модули"); }
// %1 goes on its own line below the notice.
inline QString pluginsNotRead() { return tr("Список модулей не прочитан, команды модулей недоступны.\n%1"); }
inline QString save() { return tr("Сохранить"); }
inline QString saveHint() { return tr("Сохранить изменения"); }
inline QString filter() { return tr("Фильтр"); }
inline QString exit() { return tr("Выход"); }
inline QString reconnect() { return tr("Подключиться заново"); }
inline QString reconnectHint() { return tr("Подключиться к базе данных заново и перечитать открытые окна"); }
// The reconnect path quoted here must match the captions of menuData and reconnect.
inline QString connectionLost() { return tr("Нет подключения к базе данных. Чтобы подключиться снова: «Данные» → «Подключиться заново»."); }
inline QString stillConnected() { return tr("Подключение к базе данных в порядке."); }
inline QString reconnected() { return tr("Подключение к базе данных восстановлено."); }
// %1 is placed below the first line.
inline QString reconnectedWithProblems() { return tr("Подключение к базе данных восстановлено, но не всё удалось перечитать:\n%1"); }
// Filled in order: %1 inside the quotes, %2 after the colon.
inline QString notPostedAtExit() { return tr("Изменение в окне «%1» не сохранено при завершении программы: %2"); }
inline QString history() { return tr("История версий"); }
inline QString historyMissing() { return tr("Файл истории версий не найден: %1"); }
// The ampersand marks the following letter as the keyboard mnemonic.
inline QString tileVertical() { return tr("&Вертикально"); }
inline QString tileVerticalHint() { return tr("Разместить окна вертикально"); }
inline QString about() { return tr("О программе..."); }
inline QString reportEditor() { return tr("Редактор отчета"); }
inline QString backup() { return tr("Резервная копия..."); }
inline QString toolBar() { return tr("Реестры"); }

// plug-ins
inline QString pluginsCategory() { return tr("Модули"); }

// backup
inline QString backupFilter() { return tr("Резервные копии (*.fbk,*.gbk)|*.fbk;*.gbk"); }
inline QString noDatabase() { return tr("Не задан компонент базы данных"); }
inline QString noService() { return tr("Не задан компонент сервиса"); }
inline QString backupOptions() { return tr("Параметры"); }
inline QString ignoreChecksums() { return tr("Без проверки"); }
inline QString ignoreLimbo() { return tr("Без забытых транзакций"); }
inline QString metadataOnly() { return tr("Только структуру"); }
inline QString noGarbageCollection() { return tr("Собрать \"мусор\""); }
inline QString oldMetadataDesc() { return tr("Старые описания"); }
inline QString nonTransportable() { return tr("Несовместимый формат"); }
inline QString convertExtTables() { return tr("В виде таблиц"); }
inline QString verbose() { return tr("Вести протокол"); }
inline QString backupLogTitle() { return tr("Протокол резервного копирования"); }
inline QString backupDone() { return tr("Резервная копия создана: %1, %2, за %3."); }
// One placeholder fewer than backupDone.
inline QString backupDoneNoSize() { return tr("Резервная копия создана: %1, за %2."); }
inline QString backupFailed() { return tr("Резервная копия не создана: %1"); }
// Fills a placeholder of the backup texts by arg.
inline QString megabytes() { return tr("%1 МБ"); }
inline QString seconds() { return tr("%1 с"); }
inline QString ok() { return tr("OK"); }

// log window
inline QString logTitle() { return tr("Протокол"); }
// The spaces around the marker are part of the text.
inline QString logStart() { return tr(" -= Начало протокола =- "); }
inline QString clearAll() { return tr("Очистить"); }
inline QString clearAllHint() { return tr("Очистить протокол"); }

// about box
inline QString aboutTitle() { return tr("О программе"); }
inline QString productName() { return tr("ВИРДА"); }
inline QString makerName() { return tr("Норвела"); }
inline QString legalNotice() { return tr("© Норвела, %1. Все права защищены."); }

} // namespace App::Texts
