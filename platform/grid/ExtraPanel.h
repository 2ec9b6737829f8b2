#pragma once

#include <QHash>
#include <QWidget>

class QLabel;
class QToolButton;

namespace Grid {

enum class NavigatorButton {
    First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh
};

namespace Internal {

// The bar under a DBGrid: record number and count, navigator buttons and the aggregate of
// the selected cells.
class ExtraPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ExtraPanel(QWidget *parent = nullptr);

    void setPosition(const QString &text);
    QString position() const;
    void setAggregate(const QString &text);
    QString aggregate() const;
    void setButtonEnabled(NavigatorButton button, bool enabled);
    QToolButton *button(NavigatorButton button) const { return m_buttons.value(int(button)); }

signals:
    void navigate(Grid::NavigatorButton button);

private:
    QLabel *m_position;
    QLabel *m_aggregate;
    QHash<int, QToolButton *> m_buttons;
};

} // namespace Internal
} // namespace Grid
