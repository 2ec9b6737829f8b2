#pragma once

#include <QLineEdit>

class QCalendarWidget;

namespace Grid {

// A date editor that can be empty: the date typed as "дд.мм.гггг", or picked from a calendar
// opened by the button at its right (or Alt+Down). Clearing the text means no date; the
// text is taken as typed, so a half-typed date is the field's to refuse.
class DateLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DateLineEdit(QWidget *parent = nullptr);

    // The date shown; invalid when the text is empty or not a date.
    QDate date() const;
    void setDate(const QDate &date); // an invalid date clears the text
    void showCalendar();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pick(const QDate &date);

    QCalendarWidget *m_calendar = nullptr; // a popup of this editor, made on first use
};

} // namespace Grid
