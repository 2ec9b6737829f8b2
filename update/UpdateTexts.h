#pragma once

// User-visible texts of the program updates, in one translation context.

#include <QCoreApplication>

namespace Update::Texts {

inline QString tr(const char *text)
{
    return QCoreApplication::translate("Update", text);
}

// version check
inline QString noUpdateAddress() { return tr("Не задан адрес обновления"); }
inline QString mirrorUnavailable() { return tr("Сервер обновлений \"%1\" недоступен!"); }
// the scheme, the host (with its port), the mirror's path and the version file's name; for an
// http mirror this reads "Неверная структура XML-файла версии http://..."
inline QString malformedVersionFile() { return tr("Неверная структура XML-файла версии %1://%2%3%4"); }
inline QString newVersionQuestion()
{
    return tr("На сайте %1 доступна новая версия %2.\nЗагрузить и установить новую версию?");
}
inline QString newestVersion() { return tr("У вас самая новая версия. Обновление не требуется."); }

// download dialog
inline QString dialogTitle() { return tr("Обновление программы"); }
inline QString updateButton() { return tr("Обновить"); }
inline QString byteCount() { return tr("%1 / %2"); }
inline QString downloadFailed() { return tr("Не удалось скачать файл обновлений."); }

// the states of the download, with the address or type after them
inline QString findingResource() { return tr("Поиск ресурса"); }
inline QString connecting() { return tr("Соединение"); }
inline QString redirecting() { return tr("Перенаправление"); }
inline QString beginDownload() { return tr("Начало загрузки"); }
inline QString downloading() { return tr("Загрузка"); }
inline QString endDownload() { return tr("Завершение загрузки"); }
inline QString sendingRequest() { return tr("Отправка запроса"); }
inline QString typeAvailable() { return tr("Тип доступен"); }
inline QString statusLine() { return tr("%1: \n%2"); }

// the signed release
inline QString signatureNotConfirmed() { return tr("Подпись файла обновления не подтверждена."); }
inline QString fileDoesNotMatch() { return tr("Файл обновления не совпадает с подписанным."); }
inline QString versionNotNewer() { return tr("Предложенная версия не новее установленной."); }
// the signed version, the day it was signed and the longest age, in days, of a release offered
inline QString releaseTooOld()
{
    return tr("Версия %1 подписана %2, более %3 дн. назад: такое обновление не предлагается.");
}
inline QString installerNotStarted() { return tr("Не удалось запустить программу установки: %1"); }

} // namespace Update::Texts
