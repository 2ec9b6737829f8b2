/*
 * A dialog for editing a field's long text. A plain text editor starts with the given text, and OK
 * and Cancel map to accept and reject.
 */
#include "MemoDialog.h"

#include "GridTexts.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace Grid::Internal {

MemoDialog::MemoDialog(const QString &fieldTitle, const QString &text, QWidget *parent)
    : QDialog(parent)
    , m_edit(new QPlainTextEdit(text, this))
{
    setWindowTitle(Texts::memoTitle().arg(fieldTitle));
    m_edit->setTabChangesFocus(true); // Tab reaches the buttons; a tab is never typed by it
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(520, 360);
}

QString MemoDialog::text() const
{
    // Returns the editor's current text even after Cancel. The caller checks the dialog's result
    // first.
    return m_edit->toPlainText();
}

} // namespace Grid::Internal
