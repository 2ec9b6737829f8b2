#pragma once

#include "DBNavigator.h"

#include <QWidget>

class QLabel;

namespace Grid::Internal {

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
    DBNavigator *navigator() const { return m_navigator; }

signals:
    void navigate(Grid::NavigatorButton button);

private:
    QLabel *m_position;
    QLabel *m_aggregate;
    DBNavigator *m_navigator;
};

} // namespace Grid::Internal
