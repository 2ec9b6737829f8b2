#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace App {

// "История версий": the version history file shown in the program's own window, whatever
// viewer the desktop has (or has not) for text. Non-modal; deletes itself when closed.
class TfrmHistory : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmHistory(const QString &fileName, QWidget *parent = nullptr);

    QString text() const;

private:
    QPlainTextEdit *m_text;
};

} // namespace App
