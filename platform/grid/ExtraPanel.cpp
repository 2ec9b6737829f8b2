/*
 * Lays the bar out left to right as position label, navigator buttons, a stretch and the aggregate
 * label; the labels' texts are set and read through plain setters and getters, and navigator
 * clicks come out as navigate.
 */
#include "ExtraPanel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Grid::Internal {

ExtraPanel::ExtraPanel(QWidget *parent)
    : QWidget(parent)
    , m_position(new QLabel(this))
    , m_aggregate(new QLabel(this))
    , m_navigator(new DBNavigator(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(1);
    // Reserving the width of a six-digit position and count keeps the navigator buttons from
    // shifting as the numbers change.
    const QString widest = QStringLiteral("000000 / 000000");
    m_position->setMinimumWidth(fontMetrics().horizontalAdvance(widest));
    layout->addWidget(m_position);
    layout->addWidget(m_navigator);
    connect(m_navigator, &DBNavigator::clicked, this, &ExtraPanel::navigate);
    // The stretch pushes the aggregate label to the right edge.
    layout->addStretch(1);
    layout->addWidget(m_aggregate);
}

void ExtraPanel::setPosition(const QString &text)
{
    m_position->setText(text);
}

QString ExtraPanel::position() const
{
    return m_position->text();
}

void ExtraPanel::setAggregate(const QString &text)
{
    m_aggregate->setText(text);
}

QString ExtraPanel::aggregate() const
{
    return m_aggregate->text();
}

} // namespace Grid::Internal
