#pragma once

#include <QColor>
#include <QKeySequence>
#include <QString>
#include <QStringList>

namespace Grid {

enum class FooterKind { None, Sum, Count };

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

    bool hasKeyList() const { return !keyList.isEmpty() && keyList.size() == pickList.size(); }
};

} // namespace Grid
