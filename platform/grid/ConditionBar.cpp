/*
 * Builds the bar out of a label that lists the active conditions and a clear button, with a
 * stretch after them so both stay at the left. setConditions sets the label's text and decides
 * whether the bar is shown. A click on the button only emits clearRequested; clearing the
 * conditions is left to whoever connects to that signal.
 */
#include "ConditionBar.h"

#include "GridTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace Grid::Internal {

ConditionBar::ConditionBar(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_clear(new QToolButton(this))
{
    setObjectName(QStringLiteral("conditionBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 2, 1);
    layout->setSpacing(2);
    m_clear->setObjectName(QStringLiteral("clearConditions"));
    m_clear->setText(QStringLiteral("\u2715"));
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(Texts::clearConditions());
    m_clear->setAccessibleName(Texts::clearConditions());
    layout->addWidget(m_label);
    layout->addWidget(m_clear);
    layout->addStretch(1);
    connect(m_clear, &QToolButton::clicked, this, &ConditionBar::clearRequested);
    // The bar starts hidden, and only setConditions with at least one caption shows it.
    hide();
}

void ConditionBar::setConditions(const QStringList &captions)
{
    // The captions {"Active", "Members"} are joined with the group separator and put into the
    // conditionsOn text's %1.
    m_label->setText(captions.isEmpty()
                         ? QString()
                         : Texts::conditionsOn().arg(captions.join(Texts::groupSeparator())));
    setVisible(!captions.isEmpty());
}

QString ConditionBar::text() const
{
    return m_label->text();
}

} // namespace Grid::Internal
