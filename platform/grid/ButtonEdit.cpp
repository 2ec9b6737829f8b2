/*
 * Builds a cell editor from a frameless line edit and a "…" tool button with no margins or
 * spacing. Focus and text go to the line edit, and a button click is passed on as buttonClicked.
 */
#include "ButtonEdit.h"

#include "GridTexts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace Grid::Internal {

ButtonEdit::ButtonEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit->setFrame(false);
    m_button->setText(QStringLiteral("\u2026"));
    m_button->setToolTip(Texts::editButtonHint());
    // The button takes no focus, so clicking it leaves the cursor in the line edit.
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    // Filling the background keeps what lies beneath the editor from showing through.
    setAutoFillBackground(true);
    connect(m_button, &QToolButton::clicked, this, &ButtonEdit::buttonClicked);
}

QString ButtonEdit::text() const
{
    return m_edit->text();
}

void ButtonEdit::setText(const QString &text)
{
    m_edit->setText(text);
}

} // namespace Grid::Internal
