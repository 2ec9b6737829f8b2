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

// persons
inline QString persons() { return tr("Персоны"); }
inline QString surname() { return tr("Фамилия"); }
inline QString firstName() { return tr("Имя"); }
inline QString patronymic() { return tr("Отчество"); }
inline QString workPhone() { return tr("Телефон|рабочий"); }
inline QString mobilePhone() { return tr("Телефон|мобильный"); }
inline QString remarks() { return tr("Примечания"); }
inline QString specialistNumber() { return tr("№ в НРС"); }
inline QString retraining() { return tr("Дата переподготовки"); }
inline QString personFirm() { return tr("Фирма|Название"); }
inline QString personPost() { return tr("Фирма|Должность"); }
inline QString lastAssessment() { return tr("Дата НОК|последняя"); }
inline QString nextAssessment() { return tr("Дата НОК|следующая"); }
inline QString firmNumber() { return tr("Фирма|№"); }
inline QString firmState() { return tr("Фирма|Состояние"); }
inline QString conditionRegistered() { return tr("В реестве специалистов"); }
inline QString conditionOverdue() { return tr("Просроченные"); }
inline QString conditionActiveMembers() { return tr("Только действющих членов"); }

} // namespace Registers::Texts
