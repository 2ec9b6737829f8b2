#pragma once

// The stable ids of the program's actions: their object names, the keys their saved states
// are stored under, and what menus, tool bars and tests look them up by. Written once here.
namespace Framework::ActionIds {

// The main window.
inline constexpr char aFirm[] = "aFirm";
inline constexpr char Action2[] = "Action2"; // the orders register
inline constexpr char aProtocol[] = "aProtocol";
inline constexpr char aPerson[] = "aPerson";
inline constexpr char aDic[] = "aDic";
inline constexpr char DataSetPost1[] = "DataSetPost1"; // "Сохранить" of the focused grid
inline constexpr char aFilter[] = "aFilter";
inline constexpr char aHistory[] = "aHistory";
inline constexpr char WindowTileVertical1[] = "WindowTileVertical1";
inline constexpr char nxAbout1[] = "nxAbout1";
inline constexpr char aExit[] = "aExit";
inline constexpr char aReportEditor[] = "aReportEditor";
inline constexpr char aBackup[] = "aBackup";
inline constexpr char aReconnect[] = "aReconnect";
inline constexpr char aChangeLog[] = "aChangeLog";

// The log window.
inline constexpr char aClearAll[] = "aClearAll";

// Every register window (TnxChildForm).
inline constexpr char DatasetInsert1[] = "DatasetInsert1";
inline constexpr char DatasetPost1[] = "DatasetPost1"; // the window's own post of its popup grid
inline constexpr char DatasetDelete1[] = "DatasetDelete1";
inline constexpr char aClonRecord[] = "aClonRecord";
inline constexpr char Document[] = "Документировать";

} // namespace Framework::ActionIds
