#include "ExtraPanel.h"

#include "GridTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace Grid::Internal {

ExtraPanel::ExtraPanel(QWidget *parent)
    : QWidget(parent)
    , m_position(new QLabel(this))
    , m_aggregate(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(1);
    const QString widest = QStringLiteral("000000 / 000000");
    m_position->setMinimumWidth(fontMetrics().horizontalAdvance(widest));
    layout->addWidget(m_position);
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
        connect(button, &QToolButton::clicked, this, [this, which] { emit navigate(which); });
        m_buttons.insert(int(which), button);
        layout->addWidget(button);
    }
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

void ExtraPanel::setButtonEnabled(NavigatorButton button, bool enabled)
{
    if (QToolButton *b = m_buttons.value(int(button)))
        b->setEnabled(enabled);
}

} // namespace Grid::Internal
