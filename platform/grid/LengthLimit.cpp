/*
 * Watches a line editor's key presses and refuses any key or paste that would push the text past
 * the limit, reporting the reason through the callback. It refreshes the tool tip on each text
 * change. The editor is its QObject parent.
 */
#include "LengthLimit.h"

#include "GridTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

namespace Grid {

LengthLimit *LengthLimit::attach(QLineEdit *edit, int length,
                                 std::function<void(const QString &)> refused)
{
    return new LengthLimit(edit, length, std::move(refused));
}

LengthLimit::LengthLimit(QLineEdit *edit, int length, std::function<void(const QString &)> refused)
    : QObject(edit)
    , m_edit(edit)
    , m_length(length)
    , m_refused(std::move(refused))
{
    // the line editor itself would cut a longer paste without a word; the check here refuses
    // it instead, so the editor's own limit only guards what comes past it
    edit->setMaxLength(qMax(length, 1));
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, &LengthLimit::showRoom);
    showRoom();
}

void LengthLimit::showRoom()
{
    m_edit->setToolTip(Texts::roomLeft().arg(m_length).arg(m_length - m_edit->text().size()));
}

bool LengthLimit::wouldOverflow(const QString &inserted) const
{
    // A selection is replaced, so it does not count. With a limit of 10, text of 8 with 3 selected
    // and a paste of 5 gives 5 + 5 = 10, which fits.
    const int kept = m_edit->text().size() - m_edit->selectedText().size();
    return kept + inserted.size() > m_length;
}

bool LengthLimit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || m_edit->isReadOnly() || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QString inserted;
    if (key->matches(QKeySequence::Paste))
        inserted = QApplication::clipboard()->text();
    else if (!key->text().isEmpty() && key->text().at(0).isPrint()
             && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        inserted = key->text();
    if (inserted.isEmpty() || !wouldOverflow(inserted))
        return false;
    if (m_refused)
        m_refused(Texts::textTooLong().arg(m_length));
    // Returning true drops the key, so nothing is inserted.
    return true;
}

} // namespace Grid
