#pragma once

#include <QString>
#include <QStringList>

class QFont;
class QTextDocument;

namespace Rpt::FontFamilies {

// The font families text is laid out in. Templates name the Windows families; left to the
// system, "Arial" is whatever the machine's font configuration guesses, with other widths
// and line heights, so the same report would break pages differently on every machine.
// Instead the engine names the metric-compatible Liberation families itself (Arial and
// Helvetica -> Liberation Sans, Times New Roman and Times -> Liberation Serif, Courier New
// and Courier -> Liberation Mono, and the generic sans-serif, serif, monospace), and a
// family the machine lacks altogether becomes Liberation Sans. A family the machine has
// stays. Case-blind; thread-safe.
QString resolve(const QString &family);

// The layout font of a template's family and size in points: resolved, and without hinting,
// so the fonts' own widths decide where lines break, not the machine's hinting settings.
QFont layoutFont(const QString &family, qreal pointSize);

// Resolves every family the document's text formats name (the HTML's face and font-family).
void apply(QTextDocument &document);

} // namespace Rpt::FontFamilies
