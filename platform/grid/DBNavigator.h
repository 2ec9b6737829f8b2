#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace Db {
class DataSet;
}

namespace Grid {

enum class NavigatorButton {
    First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh
};

// A record navigator: the buttons first, prior, next, last, insert, delete, edit, post,
// cancel and refresh, each with its hint and enabled as the dataset's state allows. It moves
// nothing itself: clicked() asks for the step (DBGrid::navigate carries it out).
class DBNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit DBNavigator(QWidget *parent = nullptr);

    void setDataSet(Db::DataSet *dataSet); // not owned
    QToolButton *button(NavigatorButton which) const { return m_buttons.value(int(which)); }
    // Shows only these buttons (all of them at first).
    void setVisibleButtons(const QList<NavigatorButton> &buttons);

signals:
    void clicked(Grid::NavigatorButton button);

private:
    void updateButtons();

    QPointer<Db::DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    QHash<int, QToolButton *> m_buttons;
};

} // namespace Grid
