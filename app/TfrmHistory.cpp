/*
 * Reads the given file once, when the window is built, and shows it as UTF-8 text in a read-only
 * fixed-width view. A file that cannot be opened is replaced by a message naming it. The Close
 * button closes the window, and the delete-on-close attribute then frees it.
 */
#include "TfrmHistory.h"

#include "AppTexts.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace App {

TfrmHistory::TfrmHistory(const QString &fileName, QWidget *parent)
    : QDialog(parent)
    , m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmHistory"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Texts::history());
    m_text->setObjectName(QStringLiteral("historyText"));
    m_text->setReadOnly(true);
    m_text->setAccessibleName(Texts::history());
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        m_text->setPlainText(QString::fromUtf8(file.readAll()));
    else
        m_text->setPlainText(Texts::historyMissing().arg(fileName));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role and so emits rejected; close() is called so that the
    // window deletes itself.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(720, 560);
}

// The text as shown, which is the missing-file message when the file could not be read.
QString TfrmHistory::text() const
{
    return m_text->toPlainText();
}

} // namespace App
