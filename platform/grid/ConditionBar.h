#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace Grid::Internal {

// The line above a DBGrid that says which of its dataset's conditions hold back rows
// ("Отбор: Члены ВИРДА, Действующие") with one button that switches them all off.
class ConditionBar : public QWidget
{
    Q_OBJECT

public:
    explicit ConditionBar(QWidget *parent = nullptr);

    // Shows the captions, or hides the bar when there are none.
    void setConditions(const QStringList &captions);
    QString text() const;

signals:
    void clearRequested();

private:
    QLabel *m_label;
    QToolButton *m_clear;
};

} // namespace Grid::Internal
