#pragma once

#include "WindowServices.h"

#include "platform/grid/DBGrid.h"
#include "platform/ui/ActionRegistry.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;

namespace Db {
class DataSet;
class Database;
class Transaction;
}

namespace Framework {

class DeclaredDataSet;
class DeclaredGrid;
class DeclaredWindow;

// What a register window does itself on one of its grids; the base then leaves that part
// alone. A grid with its own cell colours (or none: a grid "with a tag") sets ownCellStyle.
struct GridDeclaration
{
    bool ownCellStyle = false;
    bool ownTitleFont = false;
    bool ownDoubleClick = false;
    bool ownDetailOpen = false;
    bool ownEditButton = false; // else a cell's edit button opens the field editor
    QMenu *popupMenu = nullptr; // the window's own context menu, kept instead of GridPopupMenu
};

// The base of the register windows. A derived window declares its datasets (children of the
// window, created with createDataSet) and its grids (DBGrid widgets anywhere inside it, each
// with a unique objectName) in its constructor and ends it with completeCreation(), which
// opens the datasets with their role conditions and gives every grid the common look,
// context menu of record commands, remembered layout, colours and edit dialog.
//
// The window deletes itself when closed. Its record under "Окна" belongs to the main window's
// dispatcher, which watches the window's frame.
class TnxChildForm : public QWidget
{
    Q_OBJECT

public:
    Db::Database &database() const { return *m_database; }
    Db::Transaction &transaction() const { return *m_transaction; }
    const WindowServices &services() const { return m_services; }

    // The declared dataset or grid of this name; null when none.
    Db::DataSet *dataSet(const QString &name) const;
    Grid::DBGrid *grid(const QString &name) const;
    // What the declaration names without declaring it (empty for a sound declaration, and
    // for a window that is not declared).
    const QStringList &declarationProblems() const { return m_declarationProblems; }
    // The declared font of a column, on top of `style` (windows colouring their own cells
    // call it; the base's colouring does).
    void applyColumnFont(const Grid::DBGrid *grid, const Grid::CellContext &cell,
                         Grid::CellStyle &style) const;

    QMenu *gridPopupMenu() const { return m_gridPopupMenu; }
    QAction *DatasetInsert1() const { return m_insert; }
    QAction *DatasetPost1() const { return m_post; }
    QAction *DatasetDelete1() const { return m_delete; }
    QAction *aClonRecord() const { return m_clone; }
    QAction *documentAction() const { return m_document; }
    // Every action of the window by its id (ActionIds).
    const Ui::ActionRegistry &actions() const { return m_actions; }
    // The grid on which GridPopupMenu was last opened; null before the first time.
    Grid::DBGrid *popupGrid() const { return m_popupGrid; }
    // The grid holding the keyboard focus, else the popup grid, else the first grid.
    Grid::DBGrid *focusedGrid() const;
    QList<Grid::DBGrid *> grids() const;
    QList<Db::DataSet *> dataSets() const;

    // Opens GridPopupMenu for `grid` at a global position (the grids' context menu).
    void popupGridMenu(Grid::DBGrid *grid, const QPoint &globalPosition);
    // Asked before a row detail panel opens: a new unposted record is posted after the
    // user's confirmation. True when the panel may open.
    bool DBGridEh1RowDetailPanelShow(Grid::DBGrid *grid);
    void aClonRecordExecute();
    void aClonRecordUpdate();
    // Copies a Markdown description of the popup grid's columns to the clipboard and saves
    // a picture of the grid beside the help pages.
    void documentExecute();

    // Overridable by derived windows; the base never calls it.
    virtual void OpenAll() {}

    // Gives the datasets the texts of open cell editors and posts every pending change
    // (details before their masters). A refusal is shown, or with `refusals` collected
    // there without a message; false when anything stays unposted. Closing a window with
    // unposted changes asks whether to save them ("Сохранить изменения в окне …?"): Yes posts
    // (a refusal keeps the window open), No drops them, Cancel keeps the window open.
    bool postPendingChanges(QStringList *refusals = nullptr);
    // Whether anything typed is unposted: a changed or new row, or a cell editor's text.
    // Gives the datasets the texts of open cell editors first.
    bool hasPendingChanges();
    // Drops every unposted change (details before their masters) and the texts of open
    // cell editors.
    void cancelPendingChanges();

    // Reads the window's open datasets anew once the connection has been made again after it
    // was lost: the same rows current, and every row being edited or inserted with what was
    // typed into it, still unposted. Returns why a typed row could not be kept (its row was
    // deleted meanwhile); each dataset that cannot be read is said so too.
    QStringList readAgainAfterReconnect();

protected:
    // Neither is owned; the data module outlives every window.
    TnxChildForm(Db::Database &database, Db::Transaction &transaction,
                 QWidget *parent = nullptr);
    TnxChildForm(const WindowContext &context, QWidget *parent = nullptr);

    // Builds the declared datasets (in their order, each with its fields, conditions and
    // master) and grids (with their columns and detail panels) and checks the declaration's
    // names; completeCreation() checks what only the opened datasets can tell. The window
    // lays out its top grids between the two.
    void declare(const DeclaredWindow &window);

    Db::DataSet *createDataSet(const QString &name, int tag = 0);
    Grid::DBGrid *createGrid(const QString &name, Db::DataSet *dataSet, QWidget *parent);
    void declareGrid(Grid::DBGrid *grid, const GridDeclaration &declaration);
    // Prepares the datasets and grids declared so far; the last step of a constructor.
    void completeCreation();
    // Opens a dataset the window opens itself (declared openedByWindow) as the base opens the
    // others: with its conditions and the user's role condition. Throws what the server says.
    void openWithConditions(Db::DataSet *dataSet);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    QAction *createAction(const char *id, const QString &text, const QKeySequence &key,
                          void (TnxChildForm::*handler)());
    void prepareDataSet(Db::DataSet *dataSet);
    void switchRoleCondition(Db::DataSet *dataSet);
    void prepareGrid(Grid::DBGrid *grid);
    void attachHandlers(Grid::DBGrid *grid, const GridDeclaration &declaration);
    void attachContextMenu(Grid::DBGrid *grid, QMenu *ownMenu);
    void restoreLayout(Grid::DBGrid *grid);
    void restoreDetailLayouts(Grid::DBGrid *grid);
    void updateRecordActions();
    void watchRecordActions();
    void insertExecute();
    void postExecute();
    void deleteExecute();
    Grid::DBGrid *gridHoldingFocus() const; // null when the focus is not in a grid
    GridDeclaration declaration(const Grid::DBGrid *grid) const;
    void declareFields(const DeclaredDataSet &declared);
    void declareGrid(const DeclaredGrid &declared);
    void declareDetailPanel(const DeclaredGrid &declared);
    void checkOpenedDeclaration();
    void reportDeclarationProblems(const QStringList &problems);

    Db::Database *m_database;       // not owned
    Db::Transaction *m_transaction; // not owned
    WindowServices m_services;
    std::shared_ptr<const DeclaredWindow> m_declared; // null for a window that is not declared
    QStringList m_declarationProblems;
    QHash<const Grid::DBGrid *, QHash<QString, std::function<void(QFont &)>>> m_columnFonts;
    QMenu *m_gridPopupMenu = nullptr;
    QAction *m_insert = nullptr;
    QAction *m_post = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_clone = nullptr;
    QAction *m_document = nullptr;
    QPointer<Grid::DBGrid> m_popupGrid;
    QList<QPair<QPointer<Grid::DBGrid>, GridDeclaration>> m_declarations;
    bool m_maximised = false;
    bool m_inGridMenu = false; // GridPopupMenu is open: its commands act on m_popupGrid
    Ui::ActionRegistry m_actions;
    QList<QPointer<Grid::DBGrid>> m_preparedGrids;
    QSet<const Db::DataSet *> m_opened; // read at least once: read again after a reconnect
};

} // namespace Framework
