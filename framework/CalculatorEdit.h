#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace Framework {

// A number editor with a calculator under its button: the calculator starts from the
// editor's number and puts its result back into the editor, exactly and rounded to the
// field's fraction digits (`scale`; -1 keeps every digit the calculator has).
class CalculatorEdit : public QWidget
{
    Q_OBJECT

public:
    explicit CalculatorEdit(int scale, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *button() const { return m_button; }
    // Opens the calculator; it closes itself with its result or with Esc.
    void showCalculator();
    // The open calculator window, null while it is closed.
    QWidget *calculator() const { return m_popup; }

signals:
    // The user changed the text: typing, or the calculator's result.
    void textEdited(const QString &text);

private:
    void takeResult(const QString &text);

    int m_scale;
    QLineEdit *m_edit;
    QToolButton *m_button;
    QPointer<QWidget> m_popup;
};

} // namespace Framework
