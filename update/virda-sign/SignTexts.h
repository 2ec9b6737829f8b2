/*
 * Each message is an inline function passing its Russian source text through
 * QCoreApplication::translate in the SignCli context, so an installed translator can replace it
 * and the source text shows otherwise.
 */
#pragma once

// Messages of the release signing tool, in one translation context.

#include <QCoreApplication>

namespace SignCli::Texts {

inline QString tr(const char *text)
{
    return QCoreApplication::translate("SignCli", text);
}

// The help lists the commands, files written and exit codes; nothing in the code ties it to run or
// ExitCode, so changing one means changing this text too.
inline QString description()
{
    return tr("Ключи и подпись выпусков ВИРДА для сервера обновлений.\n"
              "  keygen КЛЮЧ - создать пару ключей: закрытый ключ в файл КЛЮЧ, открытый - на экран;\n"
              "  public-key КЛЮЧ - показать открытый ключ закрытого ключа КЛЮЧ;\n"
              "  sign КЛЮЧ ВЕРСИЯ УСТАНОВЩИК - записать рядом с установщиком (или в --out) "
              "version.xml, release.manifest (версия, имя, размер и SHA-256 установщика, дата "
              "подписи) и его подпись release.manifest.sig.\n"
              "Код завершения: 0 - готово, 1 - неверные параметры, 2 - ошибка файла, "
              "3 - ошибка ключа.");
}
inline QString commandArgument() { return tr("keygen, public-key или sign"); }
inline QString outOption() { return tr("Папка для файлов выпуска (по умолчанию - папка установщика)."); }
inline QString usage() { return tr("Неверные параметры. Справка: virda-sign --help"); }
// %1 is the version argument exactly as given; the expected form is year.month.day.build.
inline QString badVersion() { return tr("Неверная версия: %1 (нужно: год.месяц.день.сборка)"); }
inline QString badInstallerName() { return tr("Имя установщика не годится для сервера: %1"); }
inline QString emptyInstaller() { return tr("Файл установщика пуст: %1"); }
// Used by keygen, which refuses to overwrite an existing key file.
inline QString keyExists() { return tr("Файл ключа уже есть, он не перезаписывается: %1"); }
inline QString cannotRead() { return tr("Не удалось прочитать файл: %1"); }
inline QString cannotWrite() { return tr("Не удалось записать файл: %1"); }
inline QString notAKey() { return tr("Файл не содержит закрытый ключ Ed25519: %1"); }
inline QString keyFailed() { return tr("Не удалось создать ключ."); }
inline QString written() { return tr("Записан файл: %1"); }

} // namespace SignCli::Texts
