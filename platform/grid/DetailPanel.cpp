/*
 * Hosts the grid's detail widget above a thin grip and turns vertical drags on the grip into
 * requested heights. The panel only reports a height through heightDragged; applying it is left to
 * whoever listens. takeContent hands the widget back so the panel can go without it.
 */
#include "DetailPanel.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace Grid::Internal {

DetailPanel::DetailPanel(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_grip(new QWidget(this))
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    // No bottom margin, so the grip sits on the panel's lower edge.
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(0);
    content->setParent(this);
    layout->addWidget(content, 1);
    content->show();
    m_grip->setFixedHeight(5);
    m_grip->setCursor(Qt::SizeVerCursor);
    m_grip->setBackgroundRole(QPalette::Mid);
    m_grip->setAutoFillBackground(true);
    m_grip->installEventFilter(this);
    layout->addWidget(m_grip);
}

void DetailPanel::takeContent(QWidget *home)
{
    if (QWidget *content = m_content) {
        layout()->removeWidget(content);
        content->hide();
        // Reparenting keeps the widget alive when this panel is deleted; a content widget already
        // deleted is skipped.
        content->setParent(home);
    }
    m_content = nullptr;
}

bool DetailPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_grip)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressY = int(static_cast<QMouseEvent *>(event)->globalPosition().y());
        m_pressHeight = height();
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        const int y = int(static_cast<QMouseEvent *>(event)->globalPosition().y());
        // Press height plus distance moved: pressed at y 300 with height 120, moved to 340 gives
        // 160; never below 40.
        emit heightDragged(qMax(40, m_pressHeight + y - m_pressY));
        return true;
    }
    return false;
}

} // namespace Grid::Internal
