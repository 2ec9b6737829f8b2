#pragma once

#include <QColor>
#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <functional>

namespace Grid {

class DBGrid;

enum class FooterKind { None, Sum, Count };

// One column of a look-up column's drop-down table: a field of the look-up dataset.
struct DropDownColumn
{
    QString fieldName;
    QString title; // empty: the field's own title
    int width = 100;
};

// One column of a DBGrid: which field it shows and how.
//
// The title may hold levels divided by "|" ("Адрес|Город": a group header "Адрес" above the
// columns sharing it) and a hint after the first "- " ("ИНН - номер налогоплательщика"
// shows "ИНН" with the rest as its tooltip). A pick list with a key list of the same length
// shows pick texts and stores key values; a pick list alone offers texts to choose from.
struct Column
{
    Column() = default;
    Column(const QString &field, const QString &columnTitle = QString(), int columnWidth = 100)
        : fieldName(field), title(columnTitle), width(columnWidth)
    {
    }

    QString fieldName;
    QString title; // empty: the field's own title
    int width = 100;
    bool visible = true;
    int tag = 0;
    bool readOnly = false;
    QStringList pickList;
    QStringList keyList;
    FooterKind footer = FooterKind::None;
    QColor fontColor; // invalid: the grid's colour
    bool editButton = false;
    QKeySequence editButtonShortcut;
    // A look-up column's drop-down as a table of these fields of the look-up dataset, with a
    // title row when dropDownTitles; empty: a list of the look-up's result field. Either way
    // a choice stores the chosen look-up row's keys, and typing locates by the first column.
    QList<DropDownColumn> dropDownColumns;
    bool dropDownTitles = false;
    // Called each time the column's drop-down list is about to open; it may replace the pick
    // list (DBGrid::setPickList), and the list shows what the column then holds.
    std::function<void(DBGrid *grid, int column)> onDropDown;
    // With a key list: the editor takes typed text too (stored as typed) and edits the stored
    // text, not its pick text. A pick list alone always takes typed text.
    bool freeText = false;

    bool hasKeyList() const { return !keyList.isEmpty() && keyList.size() == pickList.size(); }
};

} // namespace Grid
