#pragma once

#include <QByteArrayView>
#include <QString>

namespace Accounting::Internal {

// The two single-byte code pages of Russian DOS and Windows programs.
enum class CodePage { Windows1251, Dos866 };

// The text of `bytes` written in `page`.
QString decode(QByteArrayView bytes, CodePage page);
// The same by this module's own tables, whatever Qt knows.
QString decodeByTable(QByteArrayView bytes, CodePage page);

} // namespace Accounting::Internal
