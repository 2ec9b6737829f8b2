#pragma once

#include <QString>

class QAction;
class QTabWidget;

namespace Grid {
class DBGrid;
}

namespace Framework {

// Fills the pick list of `column` of `grid` with the distinct non-empty values of `fieldName`
// (the column's field when empty) in `table` where `where` holds ("1=1": always), trimmed,
// in `orderDir` order ("ASC"/"DESC"); never leaves it empty (one blank instead). With
// `keyListToo` the key list becomes the same. Names must be plain identifiers; the condition
// is the caller's own statement text. Throws Db::Error when the query fails.
void FillAutolist(Grid::DBGrid *grid, int column, const QString &fieldName, const QString &table,
                  const QString &where, const QString &orderDir, bool keyListToo);
// The distinct values of `fieldName` in `table` as they are, one per line (CR LF after each).
QString GetPicklistFromTable(Grid::DBGrid *grid, const QString &fieldName, const QString &table,
                             const QString &orderBy);
// The data module's variant for a column's edit button: the grid's current column, no
// trimming, no condition.
void FillAutolist(Grid::DBGrid *grid, const QString &fieldName, const QString &table,
                  bool keyListAlso, const QString &orderBy);

// Shows the columns (and tabs) carrying the action's tag exactly when the action is checked,
// and remembers the state under the action's category and caption.
void ShowColumns(QAction *action, Grid::DBGrid *grid, QTabWidget *pageControl = nullptr);

} // namespace Framework
