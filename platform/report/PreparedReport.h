#pragma once

#include "ReportTemplate.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>

class QTextDocument;
class QThread;

namespace Rpt {

// One band as printed: its HTML with the placeholders filled in, laid out to the page width.
// Positions and sizes are in layout pixels (PreparedReport::layoutDpi) from the top-left
// corner of the page's printable area.
struct PlacedBand
{
    QString bandName;
    BandType type = BandType::MasterData;
    QString html;
    qreal top = 0;
    qreal height = 0;
    std::shared_ptr<QTextDocument> document; // shared by copies of the prepared report
    // A band taller than the room on a page is printed in pieces on successive pages: each
    // piece shows the document from `offset` down `height` pixels. Later pieces are marked
    // continued; the flowing exports (text, HTML, ODT) write a band once, with its first piece.
    qreal offset = 0;
    bool continued = false;
};

struct PreparedPage
{
    QList<PlacedBand> bands;
};

// The laid-out pages of a prepared report, ready for the preview and the exporters.
struct PreparedReport
{
    static constexpr qreal layoutDpi = 96;

    PageSetup page;
    QList<PreparedPage> pages;

    bool isEmpty() const { return pages.isEmpty(); }
    // The printable area of a page in layout pixels.
    QSizeF contentSize() const;
    static qreal toLayout(qreal millimetres) { return millimetres / 25.4 * layoutDpi; }
    // A band's document: the page's default font, no margin, laid out at `width`, every font
    // family resolved by FontFamilies.
    static std::shared_ptr<QTextDocument> createDocument(const QString &html,
                                                         const PageSetup &page, qreal width);
    // Hands the band documents made on this thread over to `thread` (pages prepared on a
    // worker thread for the window that shows them).
    void moveToThread(QThread *thread);
    // Lays every band out again on this thread, with the same result. Text laid out on
    // another thread holds that thread's fonts, which end with the thread.
    void layOutAgain();
};

} // namespace Rpt
