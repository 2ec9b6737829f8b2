/*
 * Helpers for the report windows. Error texts and guarded commands go through the program-wide Ui
 * error guard, window titles get the report's name, and tool-bar icons are drawn from a text
 * symbol.
 */
#include "UiSupport.h"

#include "ReportUiTexts.h"

#include "platform/db/Error.h"
#include "platform/report/ReportError.h"
#include "platform/ui/ErrorGuard.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace Rpt::Internal {

QString errorText(const std::exception &error)
{
    // Report errors are tested before database errors; anything else falls back to what(), read as
    // UTF-8.
    if (const auto *report = dynamic_cast<const ReportError *>(&error))
        return report->userText();
    if (const auto *database = dynamic_cast<const Db::Error *>(&error))
        return database->userText();
    return QString::fromUtf8(error.what());
}

void showError(QWidget *parent, const QString &text)
{
    Ui::showError(parent, text);
}

QString titleWithName(const QString &title, const QString &fileName)
{
    // An empty name leaves the title alone.
    return fileName.isEmpty() ? title : UiTexts::titleWithName().arg(title, fileName);
}

bool runGuarded(QWidget *parent, const std::function<void()> &command)
{
    return Ui::runGuarded(parent, command);
}

QIcon symbolIcon(const QWidget *widget, const QString &symbol)
{
    // A 32-pixel transparent square with the symbol in a bold 26-pixel font. It is drawn in the
    // widget's ButtonText colour as that colour is at the time of the call.
    const int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = widget->font();
    font.setBold(true);
    font.setPixelSize(size - 6);
    painter.setFont(font);
    painter.setPen(widget->palette().color(QPalette::ButtonText));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, symbol);
    painter.end();
    return QIcon(pixmap);
}

} // namespace Rpt::Internal
