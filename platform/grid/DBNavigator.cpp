/*
 * Shows a row of flat tool buttons, one for each navigator step; a click only emits clicked with
 * its step and moves no record itself. setDataSet drops the connections to the previous dataset
 * and links the new one's row, reset, open, close, post and state signals to updateButtons, which
 * enables each button from the dataset's state. The button table fixes the order on screen, and
 * m_buttons maps each step's integer value to its button for showing, hiding and enabling.
 */
#include "DBNavigator.h"

#include "GridTexts.h"

#include "platform/db/DataSet.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace Grid {

DBNavigator::DBNavigator(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // One entry per step, in the order the buttons appear, each with its glyph and hint.
    const struct
    {
        NavigatorButton button;
        const char16_t *glyph;
        QString hint;
    } buttons[] = {
        {NavigatorButton::First, u"|\u25C0", Texts::navFirst()},
        {NavigatorButton::Prior, u"\u25C0", Texts::navPrior()},
        {NavigatorButton::Next, u"\u25B6", Texts::navNext()},
        {NavigatorButton::Last, u"\u25B6|", Texts::navLast()},
        {NavigatorButton::Insert, u"+", Texts::navInsert()},
        {NavigatorButton::Delete, u"\u2212", Texts::navDelete()},
        {NavigatorButton::Edit, u"\u270E", Texts::navEdit()},
        {NavigatorButton::Post, u"\u2713", Texts::navPost()},
        {NavigatorButton::Cancel, u"\u2717", Texts::navCancel()},
        {NavigatorButton::Refresh, u"\u21BB", Texts::navRefresh()},
    };
    for (const auto &entry : buttons) {
        auto *button = new QToolButton(this);
        button->setText(QString::fromUtf16(entry.glyph));
        button->setToolTip(entry.hint);
        button->setAutoRaise(true);
        button->setMinimumWidth(26);
        const NavigatorButton which = entry.button;
        // The step is captured by value, so each button emits its own step.
        connect(button, &QToolButton::clicked, this, [this, which] { emit clicked(which); });
        m_buttons.insert(int(which), button);
        layout->addWidget(button);
    }
    // With no dataset yet, every button starts disabled.
    updateButtons();
}

void DBNavigator::setDataSet(Db::DataSet *dataSet)
{
    // Only connections made here are dropped, so the navigator's other connections stay.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        // Each signal is connected and its connection recorded, so the next setDataSet can drop
        // it.
        auto follow = [this, dataSet](auto signal) {
            m_connections.append(connect(dataSet, signal, this, &DBNavigator::updateButtons));
        };
        follow(&Db::DataSet::currentRowChanged);
        follow(&Db::DataSet::rowsInserted);
        follow(&Db::DataSet::rowsRemoved);
        follow(&Db::DataSet::resetDone);
        follow(&Db::DataSet::opened);
        follow(&Db::DataSet::closed);
        follow(&Db::DataSet::posted);
        follow(&Db::DataSet::stateChanged);
    }
    updateButtons();
}

void DBNavigator::setVisibleButtons(const QList<NavigatorButton> &buttons)
{
    // Every button whose step is not in the list is hidden.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setVisible(buttons.contains(NavigatorButton(it.key())));
}

// As a navigator over a dataset enables its buttons: no way back from the first record, none
// on from the last one fetched when no more can be, changes only where the dataset takes them.
void DBNavigator::updateButtons()
{
    const Db::DataSet *data = m_dataSet;
    const bool active = data && data->isActive();
    const bool editing = active && data->isEditing();
    const bool modifiable = active && data->canModify();
    // There is no way back at row 0 or less, with no rows, or with no open dataset.
    const bool atFirst = !active || data->isEmpty() || data->currentRow() <= 0;
    // Next and Last stay enabled on the last row read while more rows can be fetched: with 50 rows
    // read and row 49 current, Next is enabled until all rows are read.
    const bool atLast = !active || data->isEmpty()
                        || (data->isAllFetched() && data->currentRow() >= data->rowCount() - 1);
    const std::pair<NavigatorButton, bool> states[] = {
        {NavigatorButton::First, !atFirst},
        {NavigatorButton::Prior, !atFirst},
        {NavigatorButton::Next, !atLast},
        {NavigatorButton::Last, !atLast},
        {NavigatorButton::Insert, modifiable},
        {NavigatorButton::Delete, modifiable && !data->isEmpty()},
        {NavigatorButton::Edit, modifiable && !editing},
        {NavigatorButton::Post, modifiable && editing},
        {NavigatorButton::Cancel, modifiable && editing},
        // a register closed by a lost connection is read again by it
        {NavigatorButton::Refresh,
         (active && !editing) || (data && !active && !data->selectSql().isEmpty())},
    };
    // Each step's button is enabled or disabled from the table above.
    for (const auto &[which, enabled] : states)
        m_buttons.value(int(which))->setEnabled(enabled);
}

} // namespace Grid
