/*
 * A line edit for dates in day.month.year form, with a trailing button and Alt+Down both opening a
 * popup calendar. Text and date convert through one shared format, so date() reads back what
 * setDate() writes. Picking in the calendar sets the text and re-emits textEdited as if the user
 * had typed it.
 */
#include "DateLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

namespace Grid {

namespace {

// Built once on first call and shared, so parsing and formatting always use the same pattern.
const QString &dateFormat()
{
    static const QString format = QStringLiteral("dd.MM.yyyy");
    return format;
}

} // namespace

DateLineEdit::DateLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    QAction *calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown),
                                  QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("calendarButton"));
    connect(calendar, &QAction::triggered, this, &DateLineEdit::showCalendar);
}

QDate DateLineEdit::date() const
{
    // Surrounding spaces are ignored; any text not matching the format exactly gives an invalid
    // QDate.
    return QDate::fromString(text().trimmed(), dateFormat());
}

void DateLineEdit::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(dateFormat()) : QString());
}

void DateLineEdit::showCalendar()
{
    // A read-only editor opens no calendar, so neither the button nor Alt+Down can change its
    // date.
    if (isReadOnly())
        return;
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateLineEdit::pick);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateLineEdit::pick);
    }
    const QDate shown = date();
    // An empty or unparsable text starts the calendar at today.
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    m_calendar->adjustSize();
    // Placed under the editor's left edge; if it would pass the screen's available bottom it goes
    // above the editor instead, and it is shifted sideways to stay within the screen's width.
    QPoint position = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (position.y() + m_calendar->height() > area.bottom())
            position.setY(mapToGlobal(QPoint(0, 0)).y() - m_calendar->height());
        position.setX(qBound(area.left(), position.x(), area.right() - m_calendar->width()));
    }
    m_calendar->move(position);
    m_calendar->show();
    m_calendar->setFocus();
}

// A picked date counts as typed: editors that watch textEdited take it.
void DateLineEdit::pick(const QDate &date)
{
    m_calendar->hide();
    setDate(date);
    emit textEdited(text());
    setFocus();
}

void DateLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Alt+Down is swallowed here; every other key reaches the line edit as usual.
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace Grid
