#pragma once

#include <QString>

namespace Ui {
class SettingsStore;
}

namespace App {

// Process-wide state set once at start-up, before the data module exists: the program's
// settings store, the Russian genitive month names, the random seed and the column colours.
// Needs the application object.
void initialiseProcess();

// The settings store opened by initialiseProcess(); lives until the program ends.
Ui::SettingsStore &programSettings();

// The title message boxes of the program carry ("Норвела ВИРДА").
void setApplicationTitle(const QString &title);
QString applicationTitle();

// The short month names of dates: "января" ... "декабря".
void setGenitiveMonthNames();

} // namespace App
