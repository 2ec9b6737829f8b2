#pragma once

#include <QString>
#include <QTextObjectInterface>

class QTextDocument;
class QTextCursor;

namespace Rpt {

// A band's HTML in a text document as it prints, for the designer's page: every placeholder
// "[expression]" is one character of its own object type (a chip) that holds its source, so
// that it is deleted whole and its text cannot be half-edited; "[[" is a plain "[".
namespace BandDocument {

inline constexpr int chipObjectType = QTextFormat::UserObject + 1;
inline constexpr int chipTextProperty = QTextFormat::UserProperty + 1;

// Fills the document from band HTML, the placeholders as chips.
void setBandHtml(QTextDocument *document, const QString &html);
// The band HTML of the document: chips back as their placeholders, a "[" typed as "[[", only
// the body of the document's HTML.
QString bandHtml(const QTextDocument *document);
// Inserts a placeholder ("[firm.NAME]") as a chip at the cursor, in the cursor's format.
void insertChip(QTextCursor &cursor, const QString &placeholder);
// The placeholders of the document's chips, in order.
QStringList chips(const QTextDocument *document);
// Draws chips; installed once on each document that shows them.
void installChipPainter(QTextDocument *document);

} // namespace BandDocument

// The chip's look: the placeholder's text on a tinted, rounded ground.
class ChipPainter : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument *document, int position,
                         const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document,
                    int position, const QTextFormat &format) override;
};

} // namespace Rpt
