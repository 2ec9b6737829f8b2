/*
 * Gives the about box its two web addresses. The product page comes from the program's settings
 * store and falls back to a built-in default. The maker's address is fixed.
 */
#include "AboutSettings.h"

#include "ProcessSetup.h"

#include "platform/ui/SettingsStore.h"

namespace App {

namespace {

const QString section = QStringLiteral("Программа");
const QString productPageKey = QStringLiteral("ProductPage");
const QString defaultProductPage = QStringLiteral("https://virda.example.org/");

} // namespace

QString productPage()
{
    return programSettings().readString(section, productPageKey, defaultProductPage);
}

QString makerAddress()
{
    return QStringLiteral("https://norvela.example.org/");
}

} // namespace App
