#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace Grid::Internal {

// A cell editor with a "…" button at its right: memo fields and columns with an edit button.
class ButtonEdit : public QWidget
{
    Q_OBJECT

public:
    explicit ButtonEdit(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *lineEdit() const { return m_edit; }

signals:
    void buttonClicked();

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
};

} // namespace Grid::Internal
