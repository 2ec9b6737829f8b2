#pragma once

#include <QPointer>
#include <QWidget>

namespace Grid::Internal {

// The container shown under a row: the grid's detail widget above a grip that changes the
// panel's height. The detail widget stays the grid's: take it back before the panel goes
// while the grid lives on; a grid that goes deletes it in place.
class DetailPanel : public QWidget
{
    Q_OBJECT

public:
    DetailPanel(QWidget *content, QWidget *parent = nullptr);
    // Moves the content, hidden, to `home`.
    void takeContent(QWidget *home);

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
