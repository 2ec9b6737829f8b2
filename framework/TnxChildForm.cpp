#include "TnxChildForm.h"

#include "ActionIds.h"
#include "FrameworkTexts.h"
#include "MessageBoxes.h"
#include "WindowDeclaration.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/grid/DBGrid.h"
#include "platform/ui/SoftAssert.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStyle>

#include <algorithm>

namespace Framework {

TnxChildForm::TnxChildForm(Db::Database &database, Db::Transaction &transaction,
                           QWidget *parent)
    : QWidget(parent)
    , m_database(&database)
    , m_transaction(&transaction)
    , m_actions(this)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    createActions();
}

TnxChildForm::TnxChildForm(const WindowContext &context, QWidget *parent)
    : TnxChildForm(*context.database, *context.transaction, parent)
{
    m_services = context.services;
}

Db::DataSet *TnxChildForm::createDataSet(const QString &name, int tag)
{
    auto *dataSet = new Db::DataSet(*m_database, *m_transaction, this);
    dataSet->setObjectName(name);
    dataSet->setTag(tag);
    return dataSet;
}

Grid::DBGrid *TnxChildForm::createGrid(const QString &name, Db::DataSet *dataSet,
                                       QWidget *parent)
{
    auto *grid = new Grid::DBGrid(parent ? parent : this);
    grid->setObjectName(name);
    grid->setDataSet(dataSet);
    return grid;
}

void TnxChildForm::declareGrid(Grid::DBGrid *grid, const GridDeclaration &declaration)
{
    m_declarations.append({grid, declaration});
}

GridDeclaration TnxChildForm::declaration(const Grid::DBGrid *grid) const
{
    for (const auto &row : m_declarations) {
        if (row.first == grid)
            return row.second;
    }
    return {};
}

QList<Db::DataSet *> TnxChildForm::dataSets() const
{
    return findChildren<Db::DataSet *>(QString(), Qt::FindDirectChildrenOnly);
}

QList<Grid::DBGrid *> TnxChildForm::grids() const
{
    return findChildren<Grid::DBGrid *>();
}

void TnxChildForm::completeCreation()
{
    setToolTip(QString());
    for (Db::DataSet *dataSet : dataSets())
        prepareDataSet(dataSet);
    for (Grid::DBGrid *grid : grids())
        prepareGrid(grid);
    watchRecordActions();
    checkOpenedDeclaration();
}

bool TnxChildForm::postPendingChanges(QStringList *refusals)
{
    bool posted = true;
    for (Grid::DBGrid *grid : grids()) {
        if (!grid->commitEditor())
            posted = false; // the grid has said why; the cell keeps the text
    }
    // masters post their details first; a dataset that follows another is reached that way
    for (Db::DataSet *dataSet : dataSets()) {
        if (dataSet->master() || !dataSet->isActive())
            continue;
        try {
            dataSet->postPending();
        } catch (const std::exception &) {
            posted = false;
            const QString text = Ui::currentErrorText();
            if (text.isEmpty())
                continue; // the user was asked and keeps the row in edit
            if (refusals)
                refusals->append(text);
            else
                showError(this, text);
        }
    }
    return posted;
}

bool TnxChildForm::hasPendingChanges()
{
    bool pending = false;
    for (Grid::DBGrid *grid : grids()) {
        if (!grid->commitEditor())
            pending = true; // a text the field refused is still typed
    }
    const QList<Db::DataSet *> all = dataSets();
    return pending || std::any_of(all.cbegin(), all.cend(), [](const Db::DataSet *dataSet) {
               return dataSet->isEditing() && dataSet->isModified();
           });
}

void TnxChildForm::cancelPendingChanges()
{
    QList<Db::DataSet *> order = dataSets();
    const auto depth = [](const Db::DataSet *dataSet) {
        int levels = 0;
        for (const Db::DataSet *master = dataSet->master(); master; master = master->master())
            ++levels;
        return levels;
    };
    std::stable_sort(order.begin(), order.end(), [&depth](const Db::DataSet *a, const Db::DataSet *b) {
        return depth(a) > depth(b);
    });
    for (Db::DataSet *dataSet : std::as_const(order)) {
        if (dataSet->isEditing())
            dataSet->cancel();
    }
}

QStringList TnxChildForm::readAgainAfterReconnect()
{
    for (Grid::DBGrid *grid : grids())
        grid->commitEditor();
    // the typed rows are taken out first: reading a master again would post its details'
    QList<std::pair<Db::DataSet *, Db::DataSet::PendingRow>> typed;
    for (Db::DataSet *dataSet : dataSets()) {
        if (dataSet->isActive()) {
            if (std::optional<Db::DataSet::PendingRow> row = dataSet->takePendingRow())
                typed.append({dataSet, *row});
        }
    }
    QStringList problems;
    for (Db::DataSet *dataSet : dataSets()) {
        if (dataSet->master() || !dataSet->isActive())
            continue;
        try {
            dataSet->reopenLocate(); // its details follow it
        } catch (const std::exception &) {
            problems.append(Ui::currentErrorText());
        }
    }
    // what the outage closed (a register read again while the server was away, the details
    // of a master that could not be read) is read again too, masters before their details
    for (Db::DataSet *dataSet : dataSets()) {
        if (dataSet->isActive() || !m_opened.contains(dataSet)
            || (dataSet->master() && !dataSet->master()->isActive()))
            continue;
        try {
            dataSet->open();
        } catch (const std::exception &) {
            problems.append(Ui::currentErrorText());
        }
    }
    for (const auto &[dataSet, row] : typed) {
        try {
            if (!dataSet->restorePendingRow(row))
                problems.append(Texts::typedRowGone());
        } catch (const std::exception &) {
            problems.append(Ui::currentErrorText());
        }
    }
    return problems;
}

void TnxChildForm::closeEvent(QCloseEvent *event)
{
    if (hasPendingChanges()) {
        switch (askSaveChanges(this, {windowTitle()})) {
        case SaveAnswer::Keep:
            event->ignore();
            return;
        case SaveAnswer::Discard:
            cancelPendingChanges();
            break;
        case SaveAnswer::Save:
            if (!postPendingChanges()) {
                event->ignore();
                return;
            }
            break;
        }
    }
    QWidget::closeEvent(event);
}

// The frame appears only after the dispatcher has put the window into it.
void TnxChildForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_maximised)
        return;
    m_maximised = true;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
}

void TnxChildForm::prepareDataSet(Db::DataSet *dataSet)
{
    dataSet->setAutoCommit(true);
    askOnEditConflict(dataSet, this);
    // a dataset once read is read again after the connection is made again
    if (dataSet->isActive())
        m_opened.insert(dataSet);
    connect(dataSet, &Db::DataSet::opened, this,
            [this, dataSet] { m_opened.insert(dataSet); });
    if (dataSet->tag() != 0)
        return;
    // the conditions are settled first, so that the query is prepared and opened once
    if (dataSet->database().isConnected() && !dataSet->conditions().isEmpty()) {
        switchRoleCondition(dataSet);
        // a condition the server refuses ends the window's creation: the caller shows the
        // error, rather than a register opening unfiltered
        dataSet->applyConditions();
        return;
    }
    try {
        dataSet->open();
    } catch (const std::exception &error) {
        // a register that cannot be read opens empty, without a message
        qCWarning(virdaLog, "%s: %s not opened: %s", qPrintable(objectName()),
                  qPrintable(dataSet->objectName()), error.what());
    }
}

void TnxChildForm::openWithConditions(Db::DataSet *dataSet)
{
    switchRoleCondition(dataSet);
    if (dataSet->conditions().isEmpty())
        dataSet->open();
    else
        dataSet->applyConditions();
}

void TnxChildForm::switchRoleCondition(Db::DataSet *dataSet)
{
    const Db::Database &database = dataSet->database();
    const QString name = database.currentRole().toUpper() + QLatin1Char('$');
    const Db::Condition *condition = dataSet->findCondition(name);
    if (condition && database.currentUser().toUpper() != QLatin1String("SYSDBA"))
        dataSet->setConditionEnabled(condition->name, true);
}

void TnxChildForm::createActions()
{
    m_gridPopupMenu = new QMenu(this);
    m_gridPopupMenu->setObjectName(QStringLiteral("GridPopupMenu"));
    namespace Ids = ActionIds;
    m_insert = createAction(Ids::DatasetInsert1, Texts::insertRecord(),
                            QKeySequence(Qt::Key_Insert), &TnxChildForm::insertExecute);
    m_insert->setToolTip(Texts::insertRecordHint());
    m_insert->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_post = createAction(Ids::DatasetPost1, Texts::postRecord(),
                          QKeySequence(Qt::CTRL | Qt::Key_S), &TnxChildForm::postExecute);
    m_post->setToolTip(Texts::postRecordHint());
    m_post->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_delete = createAction(Ids::DatasetDelete1, Texts::deleteRecord(),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete),
                            &TnxChildForm::deleteExecute);
    // Del and Ctrl+Del delete as well, and the menu shows the plain key first; a text editor
    // with the focus keeps its own Del
    m_delete->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)});
    m_delete->setToolTip(Texts::deleteRecordHint());
    m_delete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    m_clone = createAction(Ids::aClonRecord, Texts::cloneRecord(),
                           QKeySequence(Qt::SHIFT | Qt::Key_Insert),
                           &TnxChildForm::aClonRecordExecute);
    m_clone->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_document = createAction(Ids::Document, Texts::documentGrid(),
                              QKeySequence(Qt::CTRL | Qt::Key_D),
                              &TnxChildForm::documentExecute);
    m_document->setVisible(false);
    // Ctrl+S of the window is the main window's "Сохранить", which posts the focused grid;
    // a second window-wide Ctrl+S would make the key ambiguous.
    removeAction(m_post);
    connect(m_gridPopupMenu, &QMenu::aboutToShow, this, &TnxChildForm::updateRecordActions);
}

QAction *TnxChildForm::createAction(const char *id, const QString &text,
                                    const QKeySequence &key, void (TnxChildForm::*handler)())
{
    QAction *action = m_actions.create(id, text);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, [this, handler] {
        updateRecordActions();
        (this->*handler)();
    });
    m_gridPopupMenu->addAction(action);
    addAction(action);
    return action;
}

Grid::DBGrid *TnxChildForm::focusedGrid() const
{
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto *grid = qobject_cast<Grid::DBGrid *>(widget))
            return isAncestorOf(grid) ? grid : nullptr;
    }
    if (m_popupGrid)
        return m_popupGrid;
    const QList<Grid::DBGrid *> all = grids();
    return all.isEmpty() ? nullptr : all.first();
}

// A disabled action's key does not fire: the record commands follow the focus and the
// datasets' states, not only the menu's opening.
void TnxChildForm::watchRecordActions()
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && isAncestorOf(now))
            updateRecordActions();
    });
    for (Db::DataSet *dataSet : dataSets()) {
        connect(dataSet, &Db::DataSet::stateChanged, this, &TnxChildForm::updateRecordActions);
        connect(dataSet, &Db::DataSet::resetDone, this, &TnxChildForm::updateRecordActions);
        connect(dataSet, &Db::DataSet::rowsInserted, this, &TnxChildForm::updateRecordActions);
        connect(dataSet, &Db::DataSet::rowsRemoved, this, &TnxChildForm::updateRecordActions);
    }
    updateRecordActions();
}

void TnxChildForm::updateRecordActions()
{
    Grid::DBGrid *grid = focusedGrid();
    Db::DataSet *dataSet = grid ? grid->dataSet() : nullptr;
    const bool modifiable = dataSet && dataSet->isActive() && dataSet->canModify();
    m_insert->setEnabled(modifiable);
    m_post->setEnabled(grid && grid->isEditing());
    m_delete->setEnabled(modifiable && !dataSet->isEmpty());
    aClonRecordUpdate();
}

void TnxChildForm::insertExecute()
{
    Grid::DBGrid *grid = focusedGrid();
    if (m_insert->isEnabled() && grid)
        runGuarded(this, [grid] { grid->dataSet()->insert(); });
}

void TnxChildForm::postExecute()
{
    Grid::DBGrid *grid = focusedGrid();
    if (m_post->isEnabled() && grid)
        runGuarded(this, [grid] { grid->post(); });
}

// The menu deletes on the grid it was opened for; a key only on the grid holding the focus,
// never on a grid behind a button or a field that had it.
void TnxChildForm::deleteExecute()
{
    Grid::DBGrid *grid = m_inGridMenu ? m_popupGrid.data() : gridHoldingFocus();
    if (m_delete->isEnabled() && grid && grid->dataSet() && grid->askDelete())
        runGuarded(this, [grid] { grid->dataSet()->deleteRecord(); });
}

Grid::DBGrid *TnxChildForm::gridHoldingFocus() const
{
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto *grid = qobject_cast<Grid::DBGrid *>(widget))
            return isAncestorOf(grid) ? grid : nullptr;
    }
    return nullptr;
}

void TnxChildForm::aClonRecordUpdate()
{
    Db::DataSet *dataSet = m_popupGrid ? m_popupGrid->dataSet() : nullptr;
    if (!dataSet)
        return;
    // a clone is a new row: only where one may be inserted
    m_clone->setEnabled(dataSet->canInsert() && m_popupGrid->allowsInsert());
}

void TnxChildForm::aClonRecordExecute()
{
    Db::DataSet *dataSet = m_popupGrid ? m_popupGrid->dataSet() : nullptr;
    if (!dataSet || !m_clone->isEnabled() || dataSet->isEmpty())
        return;
    if (!runGuarded(this, [dataSet] { dataSet->cloneCurrent(); }))
        return;
    if (askConfirmation(this, Texts::clearKeyFields()))
        runGuarded(this, [dataSet] { dataSet->clearKeyFields(); });
}

void TnxChildForm::popupGridMenu(Grid::DBGrid *grid, const QPoint &globalPosition)
{
    m_popupGrid = grid;
    const QScopedValueRollback<bool> inMenu(m_inGridMenu, true);
    m_gridPopupMenu->exec(globalPosition);
}

} // namespace Framework
