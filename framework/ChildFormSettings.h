#pragma once

#include <QString>

class QObject;
class QWidget;

namespace Framework {

// Where a grid keeps its settings in the program's settings store.
//
// The options section is the class name of the grid's parent widget followed directly by the
// grid's name ("TfrmProtocolDBGridEh1"); it is fixed when the window prepares the grid, so a
// grid later moved into a detail panel keeps it, and a declared window fixes it from its
// declaration. The layout section is the settings name of the register window holding the
// grid followed by the grid's name. A class name is the name a declared window gives its
// settings, else its class's name without the namespace.
QString gridOptionsSection(const QWidget *grid);
void fixGridOptionsSection(QWidget *grid);
void setGridOptionsSection(QWidget *grid, const QString &section);
QString gridLayoutSection(const QWidget *window, const QWidget *grid);
void setSettingsName(QObject *window, const QString &name);

// "Сетки"/"Плоские": all grids draw flat lines; default yes.
bool flatGridLines();
// "Диалог": a double click opens the record edit dialog; default yes.
bool gridDialogEnabled(const QWidget *grid);
void setGridDialogEnabled(const QWidget *grid, bool enabled);
// "Панель поиска": the grid's search panel is on; default no.
bool gridSearchPanel(const QWidget *grid);
void setGridSearchPanel(const QWidget *grid, bool on);
// The stored column layout; empty when none is stored.
QString storedColumnLayout(const QString &section);
void storeColumnLayout(const QString &section, const QString &layout);

} // namespace Framework
