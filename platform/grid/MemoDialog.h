#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace Grid::Internal {

// A multi-line editor for a memo field's text.
class MemoDialog : public QDialog
{
    Q_OBJECT

public:
    MemoDialog(const QString &fieldTitle, const QString &text, QWidget *parent = nullptr);
    QString text() const;

private:
    QPlainTextEdit *m_edit;
};

} // namespace Grid::Internal
