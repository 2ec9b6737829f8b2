/*
 * Implements a line editor with a drop-down calculator. The button calls showCalculator, which
 * builds a CalculatorPopup from the editor's current text, places it under the widget and shows
 * it. The popup sends clicked buttons and typed keys through press(), which drives a Calculator
 * and redraws the read-only display. On Enter or Ok, finish() evaluates, rounds to the scale when
 * one is set, passes the value to the callback and closes. The callback writes Calculator::text of
 * the value into the editor and emits textEdited, so listeners see the result as if it were typed.
 */
#include "CalculatorEdit.h"

#include "Calculator.h"
#include "ColumnHelpers.h"
#include "FrameworkTexts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <functional>

namespace Framework {

namespace {

using Operation = Calculator::Operation;

// The calculator window: a display over the keys; the keyboard works too. Enter and "Ok"
// hand the result over and close.
class CalculatorPopup : public QFrame
{
public:
    // `scale`: the fraction digits the result is rounded to, -1 for all.
    CalculatorPopup(const QString &start, int scale,
                    std::function<void(const Db::Decimal &)> done, QWidget *parent)
        : QFrame(parent, Qt::Popup)
        , m_display(new QLineEdit(this))
        , m_scale(scale)
        , m_done(std::move(done))
    {
        // WA_DeleteOnClose frees the popup on every close (Esc, Ok, or a click outside the
        // Qt::Popup), and this is what sets CalculatorEdit's QPointer back to null.
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::StyledPanel);
        // Text that Calculator::parse rejects leaves the calculator in its starting state; it does
        // not fail.
        if (const auto value = Calculator::parse(start))
            m_calculator.start(*value);
        m_display->setReadOnly(true);
        m_display->setAlignment(Qt::AlignRight);
        // The display takes no focus, so key presses keep reaching the popup's keyPressEvent.
        m_display->setFocusPolicy(Qt::NoFocus);
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(3, 3, 3, 3);
        grid->setSpacing(2);
        grid->addWidget(m_display, 0, 0, 1, 4);
        // There are twenty keys, four per row under the display: index 0..3 go to row 1 and index
        // 16..19 to row 4. A null caption marks the Ok button, whose text comes from the
        // translated texts. Each caption is paired with the key code press() understands, so a
        // click and a keystroke take the same path.
        const struct
        {
            const char16_t *caption;
            Qt::Key key;
        } keys[] = {
            {u"C", Qt::Key_Delete}, {u"\u2190", Qt::Key_Backspace}, {u"\u00B1", Qt::Key_F9},
            {u"\u00F7", Qt::Key_Slash}, {u"7", Qt::Key_7}, {u"8", Qt::Key_8}, {u"9", Qt::Key_9},
            {u"\u00D7", Qt::Key_Asterisk}, {u"4", Qt::Key_4}, {u"5", Qt::Key_5},
            {u"6", Qt::Key_6}, {u"\u2212", Qt::Key_Minus}, {u"1", Qt::Key_1}, {u"2", Qt::Key_2},
            {u"3", Qt::Key_3}, {u"+", Qt::Key_Plus}, {u"0", Qt::Key_0}, {u",", Qt::Key_Comma},
            {u"=", Qt::Key_Equal}, {nullptr, Qt::Key_Enter},
        };
        int index = 0;
        for (const auto &entry : keys) {
            auto *button = new QToolButton(this);
            button->setText(entry.caption ? QString::fromUtf16(entry.caption) : Texts::ok());
            // Buttons take no focus, so typed keys go to the popup and not to a button.
            button->setFocusPolicy(Qt::NoFocus);
            button->setMinimumSize(30, 26);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            const Qt::Key key = entry.key;
            // Each button captures its own key by value, and its clicks go through press() exactly
            // like typed keys.
            connect(button, &QToolButton::clicked, this, [this, key] { press(key); });
            grid->addWidget(button, 1 + index / 4, index % 4);
            ++index;
        }
        refresh();
    }

    // One key, as typed or clicked.
    bool press(int key)
    {
        // Returns true when the key was handled, and keyPressEvent uses that to decide whether to
        // pass the event on. Comma and Period both enter the separator, Delete and C both clear,
        // Enter and Return both finish, and operator keys fall through to operationOf.
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            m_calculator.digit(key - Qt::Key_0);
        else if (key == Qt::Key_Comma || key == Qt::Key_Period)
            m_calculator.comma();
        else if (key == Qt::Key_Backspace)
            m_calculator.backspace();
        else if (key == Qt::Key_Delete || key == Qt::Key_C)
            m_calculator.clear();
        else if (key == Qt::Key_F9)
            m_calculator.negate();
        else if (key == Qt::Key_Equal)
            m_calculator.equals();
        else if (key == Qt::Key_Enter || key == Qt::Key_Return)
            finish();
        else if (const Operation operation = operationOf(key); operation != Operation::None)
            m_calculator.operation(operation);
        else
            return false;
        // The display is redrawn from the calculator after every handled key.
        refresh();
        return true;
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Esc closes without calling the callback, so the editor keeps its text. Keys that are not
        // handled go to QFrame's default handling.
        if (event->key() == Qt::Key_Escape)
            close();
        else if (!press(event->key()))
            QFrame::keyPressEvent(event);
    }

private:
    // Maps the four operator keys to operations; None tells press() that the key is not an
    // operator.
    static Operation operationOf(int key)
    {
        switch (key) {
        case Qt::Key_Plus: return Operation::Add;
        case Qt::Key_Minus: return Operation::Subtract;
        case Qt::Key_Asterisk: return Operation::Multiply;
        case Qt::Key_Slash: return Operation::Divide;
        default: return Operation::None;
        }
    }

    void finish()
    {
        // Any pending operation is applied first, so typing 2 + 3 and then Enter hands over 5.
        m_calculator.equals();
        auto value = m_calculator.value();
        // With scale 2 the result is rounded to two fraction digits before it is handed over; a
        // scale of -1 skips rounding.
        if (value && m_scale >= 0)
            value = Calculator::rounded(*value, m_scale);
        // If there is no value, either from the calculator or after rounding, nothing is handed
        // over and the popup stays open.
        if (!value)
            return;
        // The callback runs before close(), while the popup still exists.
        m_done(*value);
        close();
    }

    void refresh() { m_display->setText(m_calculator.display()); }

    // Holds the running computation; the display shows its display() text.
    Calculator m_calculator;
    QLineEdit *m_display;
    // The number of fraction digits for the handed-over result; a negative value means no
    // rounding.
    int m_scale;
    std::function<void(const Db::Decimal &)> m_done;
};

} // namespace

// The line edit stretches while the button keeps its size, and focus is proxied to the edit.
CalculatorEdit::CalculatorEdit(int scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_button->setText(QStringLiteral("\u25BE"));
    m_button->setToolTip(Texts::calculatorHint());
    m_button->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_edit);
    // Signal-to-signal connection: user typing is re-emitted as this widget's textEdited.
    connect(m_edit, &QLineEdit::textEdited, this, &CalculatorEdit::textEdited);
    connect(m_button, &QToolButton::clicked, this, &CalculatorEdit::showCalculator);
}

void CalculatorEdit::showCalculator()
{
    // The lambda captures this. The popup is a child of this widget, so the parent deletes it and
    // it cannot outlive the widget.
    auto done = [this](const Db::Decimal &value) { takeResult(Calculator::text(value)); };
    auto *popup = new CalculatorPopup(m_edit->text(), m_scale, done, this);
    // Kept in a QPointer, which clears itself when the popup deletes itself on close.
    m_popup = popup;
    // adjustSize runs first so that AdjustDropDownForm places the popup by its real size.
    popup->adjustSize();
    AdjustDropDownForm(popup, this);
    popup->show();
}

void CalculatorEdit::takeResult(const QString &text)
{
    m_edit->setText(text);
    // QLineEdit::setText does not emit textEdited, so the signal is emitted here to report the
    // result as if it were typed.
    emit textEdited(text);
}

} // namespace Framework
