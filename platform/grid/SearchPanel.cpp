/*
 * Lays out the search row and turns its widgets' signals into the panel's own. Typing passes on as
 * textChanged, and Return or the down button as findNext. The up button becomes findPrevious, the
 * check box filterToggled, and the close button closeRequested. An event filter on the text adds
 * Esc, F3 and Shift+F3 while the text has the keyboard.
 */
#include "SearchPanel.h"

#include "GridTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace Grid::Internal {

namespace {

// Auto-raised buttons draw flat until hovered. The hint becomes the tooltip.
QToolButton *toolButton(QWidget *parent, const QString &text, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

SearchPanel::SearchPanel(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_filter(new QCheckBox(Texts::searchFilter(), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    QToolButton *close = toolButton(this, QStringLiteral("\u2715"), Texts::searchClose());
    QToolButton *previous = toolButton(this, QStringLiteral("\u25B2"), Texts::searchPrevious());
    QToolButton *next = toolButton(this, QStringLiteral("\u25BC"), Texts::searchNext());
    m_edit->setPlaceholderText(Texts::searchPlaceholder());
    m_edit->setClearButtonEnabled(true);
    // The text is capped in width, and the trailing stretch takes the rest of the row, so the
    // buttons stay next to the text.
    m_edit->setMaximumWidth(320);
    layout->addWidget(close);
    layout->addWidget(m_edit, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(m_filter);
    layout->addStretch(1);
    connect(m_edit, &QLineEdit::textChanged, this, &SearchPanel::textChanged);
    connect(m_edit, &QLineEdit::returnPressed, this, &SearchPanel::findNext);
    connect(next, &QToolButton::clicked, this, &SearchPanel::findNext);
    connect(previous, &QToolButton::clicked, this, &SearchPanel::findPrevious);
    connect(m_filter, &QCheckBox::toggled, this, &SearchPanel::filterToggled);
    connect(close, &QToolButton::clicked, this, &SearchPanel::closeRequested);
    m_edit->installEventFilter(this);
    m_edit->setAccessibleName(Texts::searchPlaceholder());
}

// Esc and F3 belong to the search while its text has the keyboard: a window's own Esc or
// shortcut must not take them first.
bool SearchPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit
        || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Escape && key->key() != Qt::Key_F3)
        return QWidget::eventFilter(watched, event);
    // Both event kinds are accepted, so no shortcut with the same key takes them. The
    // ShortcutOverride is then swallowed without acting, and the KeyPress does the work, so each
    // press acts once.
    event->accept();
    if (event->type() == QEvent::ShortcutOverride)
        return true;
    if (key->key() == Qt::Key_Escape)
        emit closeRequested();
    else if (key->modifiers() & Qt::ShiftModifier)
        emit findPrevious();
    else
        emit findNext();
    return true;
}

QString SearchPanel::text() const
{
    return m_edit->text();
}

void SearchPanel::setText(const QString &text)
{
    m_edit->setText(text);
}

bool SearchPanel::isFilterOn() const
{
    return m_filter->isChecked();
}

void SearchPanel::setFilterOn(bool on)
{
    m_filter->setChecked(on);
}

void SearchPanel::focusText()
{
    // Selecting all means new typing replaces the previous search instead of appending to it.
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
}

} // namespace Grid::Internal
