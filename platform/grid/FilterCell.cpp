/*
 * Keystrokes in the editable combo box surface as filterEdited, while picking a list entry writes
 * it into the edit field and emits valueChosen.
 */
#include "FilterCell.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace Grid::Internal {

FilterCell::FilterCell(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFrame(false);
    setFocusPolicy(Qt::ClickFocus);
    // textEdited fires only on user typing, not on setText.
    connect(lineEdit(), &QLineEdit::textEdited, this, &FilterCell::filterEdited);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString text = itemText(index);
        setFilterText(text);
        emit valueChosen(text);
    });
}

void FilterCell::setFilterText(const QString &text)
{
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(text);
}

void FilterCell::showPopup()
{
    // Refilling the list wipes the edit text, so the typed text is kept here and put back
    // afterwards.
    const QString typed = lineEdit()->text();
    {
        const QSignalBlocker blocker(this);
        clear();
        if (m_values)
            addItems(m_values());
        setCurrentIndex(-1);
    }
    setFilterText(typed);
    QComboBox::showPopup();
}

} // namespace Grid::Internal
