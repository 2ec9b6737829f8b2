#pragma once

#include <QString>

namespace App {

// The product page the about box links its product name to: setting "ProductPage" of
// section "Программа", with a built-in default.
QString productPage();
// The maker's web address behind the legal notice.
QString makerAddress();

} // namespace App
