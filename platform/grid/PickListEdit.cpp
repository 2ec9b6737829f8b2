/*
 * Builds the in-place pick-list editor: a combo that may take typed text, and an optional edit
 * button beside it. The combo's activation becomes itemChosen and the button's click becomes
 * buttonClicked. The event filter sits on both the combo and its line edit, so the button's
 * shortcut works from either of them.
 */
#include "PickListEdit.h"

#include "GridTexts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace Grid::Internal {

void DropDownCombo::showPopup()
{
    // The signal goes out before the base popup opens, so a receiver can replace the items and the
    // list opens showing them.
    emit aboutToDropDown();
    QComboBox::showPopup();
}

PickListEdit::PickListEdit(bool editable, bool editButton, QWidget *parent)
    : QWidget(parent)
    , m_combo(new DropDownCombo(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_combo->setEditable(editable);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    if (editable)
        m_combo->setCompleter(nullptr); // the list offers; it does not complete what is typed
    layout->addWidget(m_combo, 1);
    if (editButton) {
        m_button = new QToolButton(this);
        m_button->setText(QStringLiteral("\u2026"));
        m_button->setToolTip(Texts::editButtonHint());
        m_button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(m_button);
        connect(m_button, &QToolButton::clicked, this, &PickListEdit::buttonClicked);
    }
    setFocusProxy(m_combo);
    setAutoFillBackground(true);
    m_combo->installEventFilter(this);
    // Typed keys reach the line edit, not the combo, so the filter must sit there too. A
    // non-editable combo has no line edit.
    if (QLineEdit *line = m_combo->lineEdit())
        line->installEventFilter(this);
    connect(m_combo, &QComboBox::activated, this, &PickListEdit::itemChosen);
}

QString PickListEdit::text() const
{
    return m_combo->currentText();
}

void PickListEdit::setText(const QString &text)
{
    // findText gives -1 for a text not in the list, which clears the selection. An editable combo
    // still shows that text through setEditText.
    m_combo->setCurrentIndex(m_combo->findText(text));
    if (m_combo->isEditable())
        m_combo->setEditText(text);
}

void PickListEdit::setItems(const QStringList &items)
{
    const QString kept = text();
    // While the list is briefly empty, clearing and refilling emit no index or text changes.
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    m_combo->addItems(items);
    setText(kept);
}

// The edit button's key works while typing too; the line edit would take it otherwise.
bool PickListEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (m_button && !m_shortcut.isEmpty()
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A matching ShortcutOverride is taken so that no window shortcut fires first. Only the
        // KeyPress emits, so one press emits once.
        if (m_shortcut == QKeySequence(key->keyCombination())) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                emit buttonClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Grid::Internal
