#pragma once

#include <QPointer>
#include <QWidget>

namespace Grid::Internal {

// The container shown under a row: the grid's detail widget above a grip that changes the
// panel's height. The detail widget stays the grid's: take it back before the panel goes.
class DetailPanel : public QWidget
{
    Q_OBJECT

public:
    DetailPanel(QWidget *content, QWidget *parent = nullptr);
    QWidget *takeContent();

signals:
    void heightDragged(int height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_content;
    QWidget *m_grip;
    int m_pressY = 0;
    int m_pressHeight = 0;
};

} // namespace Grid::Internal
