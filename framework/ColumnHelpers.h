#pragma once

#include <QRect>
#include <QString>

class QAction;
class QObject;
class QScreen;
class QTabWidget;
class QWidget;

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

// The group number of a tab page or an action, as the shell's action lists tag their actions;
// a grid column carries its own in Grid::Column::tag.
void setGroupTag(QObject *object, int tag);
int groupTag(const QObject *object);

// Shows the columns and tabs carrying the action's group tag exactly when the action is
// checked (the tab control's parent shows while any of its tabs does), and remembers the
// state under the action's category and caption.
void ShowColumns(QAction *action, Grid::DBGrid *grid, QTabWidget *pageControl = nullptr);

// Where a pop-up window of `size` goes for a host at `host` (screen coordinates): right
// under it, moved and cut to stay inside `workArea`, and above the host when there is more
// room above and it does not fit below.
QRect dropDownGeometry(const QSize &size, const QRect &host, const QRect &workArea);
// Places the window `control` so under `host`, in the work area of the host's screen.
void AdjustDropDownForm(QWidget *control, QWidget *host);
// The same for a host given by its place on `screen`.
void AdjustDropDownForm(QWidget *control, const QRect &host, const QScreen *screen);

} // namespace Framework
