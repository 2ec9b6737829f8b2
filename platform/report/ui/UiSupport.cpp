#include "UiSupport.h"

#include "ReportUiTexts.h"

#include "platform/db/Error.h"
#include "platform/report/ReportError.h"

#include <QIcon>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace Rpt::Internal {

QString errorText(const std::exception &error)
{
    if (const auto *report = dynamic_cast<const ReportError *>(&error))
        return report->userText();
    if (const auto *database = dynamic_cast<const Db::Error *>(&error))
        return database->userText();
    return QString::fromUtf8(error.what());
}

void showError(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, parent ? parent->window()->windowTitle() : QString(), text);
}

QString titleWithName(const QString &title, const QString &fileName)
{
    return fileName.isEmpty() ? title : UiTexts::titleWithName().arg(title, fileName);
}

bool runGuarded(QWidget *parent, const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const ReportError &error) {
        // a report function's silent abort: the command ends and nobody is told
        if (!error.isSilent())
            showError(parent, error.userText());
    } catch (const std::exception &error) {
        showError(parent, errorText(error));
    }
    return false;
}

QIcon symbolIcon(const QWidget *widget, const QString &symbol)
{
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
