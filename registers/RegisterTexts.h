#pragma once

// User-visible texts of the registers, in one translation context.

#include <QCoreApplication>

namespace Registers::Texts {

inline QString tr(const char *text)
{
    return QCoreApplication::translate("Registers", text);
}

inline QString protocols() { return tr("Протоколы"); }
inline QString protocolNumber() { return tr("Номер"); }
inline QString date() { return tr("Дата"); }
inline QString protocolKind() { return tr("Вид протокола"); }
inline QString businessField() { return tr("ВИРДА"); }
inline QString decisionNumber() { return tr("№"); }
inline QString firm() { return tr("Организация"); }
inline QString decision() { return tr("Решение"); }

inline QString dictionaries() { return tr("Словари"); }
inline QString dictionary() { return tr("Словарь"); }
inline QString values() { return tr("Значения"); }

} // namespace Registers::Texts
