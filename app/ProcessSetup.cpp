#include "ProcessSetup.h"

#include "framework/TnxDBGridEhCenter.h"
#include "platform/ui/ColumnColors.h"

#include "platform/db/DisplayFormat.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/SettingsStore.h"

#include <QDateTime>
#include <QIcon>
#include <QLocale>

#include <cstdlib>
#include <memory>

namespace App {

namespace {

std::unique_ptr<Ui::SettingsStore> g_settings;
QString g_title;

} // namespace

void setApplicationTitle(const QString &title)
{
    g_title = title;
    Ui::setMessageCaption(title);
}

QString applicationTitle()
{
    return g_title;
}

void setGenitiveMonthNames()
{
    Db::DisplayFormat::setShortMonthNames({
        QStringLiteral("января"), QStringLiteral("февраля"), QStringLiteral("марта"),
        QStringLiteral("апреля"), QStringLiteral("мая"), QStringLiteral("июня"),
        QStringLiteral("июля"), QStringLiteral("августа"), QStringLiteral("сентября"),
        QStringLiteral("октября"), QStringLiteral("ноября"), QStringLiteral("декабря"),
    });
}

void initialiseProcess()
{
    g_settings = std::make_unique<Ui::SettingsStore>(Ui::SettingsStore::program());
    setGenitiveMonthNames();
    std::srand(unsigned(QDateTime::currentMSecsSinceEpoch()));
    Ui::ColumnColors::initialise();
    Framework::TnxDBGridEhCenter::install();
    // dates and numbers read as staff expect, whatever the environment's locale
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // the register pictures come from the desktop's icon theme, else from this one
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

Ui::SettingsStore &programSettings()
{
    if (!g_settings) // a library test that skipped start-up still gets the same store
        g_settings = std::make_unique<Ui::SettingsStore>(Ui::SettingsStore::program());
    return *g_settings;
}

} // namespace App
