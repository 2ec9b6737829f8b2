/*
 * Lays a report template out as a page to edit: a white sheet the width of the paper in a scroll
 * area, holding one caption label and one BandEditor per band, stacked in print order while both
 * lists stay indexed by template order. showTemplate rebuilds every widget when the page or the
 * band types change, and otherwise reshows only band texts that differ from what each editor last
 * showed. Typing in an editor becomes bandEdited with the band's HTML, focus makes that band
 * current and tints its caption, and double-clicking a chip becomes placeholderActivated.
 */
#include "PageDesigner.h"

#include "BandDocument.h"
#include "ReportUiTexts.h"

#include <QLabel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace Rpt {

namespace {

constexpr int layoutDpi = 96; // the page is drawn at the size it prints at 96 dpi

// The band editors take this as their document's default font, so text without its own font shows
// in the page's family and point size.
QFont pageFont(const PageSetup &page)
{
    QFont font(page.fontFamily);
    font.setPointSizeF(page.fontSize);
    return font;
}

} // namespace

// Where a band prints: title and page header first, the data with its groups in their own
// order, then the summary and the page footer.
int PageDesigner::printRank(BandType type)
{
    // Any type not listed, such as data and group bands, shares rank 2. For bands [PageFooter,
    // Data, ReportTitle] the ranks are 4, 2, 0.
    switch (type) {
    case BandType::ReportTitle:
        return 0;
    case BandType::PageHeader:
        return 1;
    case BandType::Summary:
        return 3;
    case BandType::PageFooter:
        return 4;
    default:
        return 2;
    }
}

BandEditor::BandEditor(int index, QWidget *parent)
    : QTextEdit(parent)
    , m_index(index)
{
    setObjectName(QStringLiteral("Rpt.Designer.Band%1").arg(index));
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(0);
    BandDocument::installChipPainter(document());
    // Each change refits the height. Changes made by showBand emit no edited signal, so only
    // typing, pasting or inserting reaches the designer.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        fitHeight();
        if (!m_showing)
            emit edited(this);
    });
}

void BandEditor::showBand(const QString &html, const QFont &font)
{
    // The guard stays set through setBandHtml, whose contentsChanged would otherwise report the
    // shown text as an edit.
    m_showing = true;
    const int position = textCursor().position();
    document()->setDefaultFont(font);
    BandDocument::setBandHtml(document(), html);
    QTextCursor cursor(document());
    // A document's last valid cursor position is characterCount() - 1, so a cursor that was past
    // the end of a shorter text lands at its end.
    cursor.setPosition(qMin(position, document()->characterCount() - 1));
    setTextCursor(cursor);
    // This is recorded so that PageDesigner::showTemplate can skip reshowing text that has not
    // changed.
    m_shownHtml = html;
    m_showing = false;
    fitHeight();
}

QString BandEditor::html() const
{
    return BandDocument::bandHtml(document());
}

void BandEditor::insertItem(const QString &text)
{
    if (text.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    // Text that already starts with '[' is inserted as it is. Anything else is wrapped, so "F(x)"
    // becomes "[F(x)]".
    BandDocument::insertChip(cursor, text.startsWith(QLatin1Char('['))
                                         ? text
                                         : QLatin1Char('[') + text + QLatin1Char(']'));
    setTextCursor(cursor);
}

// Undo and redo are the designer's: the keys pass to its commands.
bool BandEditor::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Y is tested on its own because it is not the standard Redo key on every platform.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Y)) {
            // Ignoring the override and returning true stops the text edit from claiming the key,
            // so the window's shortcuts get it.
            event->ignore();
            return true;
        }
    }
    return QTextEdit::event(event);
}

bool BandEditor::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasFormat(QLatin1String(insertMimeType))
           || QTextEdit::canInsertFromMimeData(source);
}

// What comes from elsewhere is taken as plain text; the tree's entries become chips.
void BandEditor::insertFromMimeData(const QMimeData *source)
{
    // The tree's entries become chips. Qt's rich-text format with HTML comes from a copy inside an
    // editor, and anything else is inserted as plain text.
    if (source->hasFormat(QLatin1String(insertMimeType)))
        insertItem(QString::fromUtf8(source->data(QLatin1String(insertMimeType))));
    else if (source->hasHtml() && source->hasFormat(QStringLiteral("application/vnd.qt.richtext")))
        QTextEdit::insertFromMimeData(source); // a copy within the designer keeps its chips
    else
        textCursor().insertText(source->text());
}

void BandEditor::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    // PageDesigner makes this band current when it gets this signal.
    emit entered(this);
}

void BandEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    // ExactHit gives -1 unless the point is on a character. A chip occupies one object replacement
    // character.
    const int position = document()->documentLayout()->hitTest(event->position(),
                                                                Qt::ExactHit);
    if (position >= 0 && document()->characterAt(position) == QChar::ObjectReplacementCharacter) {
        emit placeholderActivated(this, position);
        return;
    }
    // Elsewhere the normal double-click, such as selecting a word, applies.
    QTextEdit::mouseDoubleClickEvent(event);
}

void BandEditor::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void BandEditor::fitHeight()
{
    // The document wraps at the viewport's width so that its height matches what is shown; the
    // scroll bars are off.
    document()->setTextWidth(viewport()->width());
    // The height is never less than one line of the font plus 2, so an empty band stays visible
    // and clickable.
    const int height = qMax(int(document()->size().height()) + 2, fontMetrics().height() + 2);
    if (height != this->height())
        setFixedHeight(height);
}

PageDesigner::PageDesigner(QWidget *parent)
    : QScrollArea(parent)
    , m_paper(new QWidget)
    , m_bandsLayout(new QVBoxLayout(m_paper))
{
    setObjectName(QStringLiteral("Rpt.Designer.Page"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_paper->setAutoFillBackground(true);
    QPalette palette = m_paper->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    m_paper->setPalette(palette);
    m_bandsLayout->setSpacing(0);
    setWidget(m_paper);
    // The sheet is not resized to the scroll area: it keeps the paper's fixed width and is centred
    // with dark space around it.
    setWidgetResizable(false);
}

QList<int> PageDesigner::printOrder(const QList<Band> &bands)
{
    QList<int> order;
    for (int i = 0; i < bands.size(); ++i)
        order.append(i);
    // stable_sort keeps bands of equal rank in template order, so [PageFooter, Data, ReportTitle]
    // gives the order [2, 1, 0].
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return printRank(bands.at(a).type) < printRank(bands.at(b).type);
    });
    return order;
}

BandEditor *PageDesigner::editor(int bandIndex) const
{
    return bandIndex >= 0 && bandIndex < m_editors.size() ? m_editors.at(bandIndex) : nullptr;
}

void PageDesigner::setCurrentBand(int bandIndex)
{
    // An index past the last band means no band. Setting the same band again emits nothing.
    if (bandIndex >= m_editors.size())
        bandIndex = -1;
    if (bandIndex == m_current)
        return;
    m_current = bandIndex;
    updateCaptions();
    if (BandEditor *band = editor(bandIndex))
        ensureWidgetVisible(band);
    emit currentBandChanged(bandIndex);
}

void PageDesigner::showTemplate(const ReportTemplate &reportTemplate)
{
    // The widgets are reused only when the page setup, the band count, the editor count and each
    // band's type all match. Otherwise rebuild() replaces them.
    bool sameBands = reportTemplate.page == m_shown.page
                     && reportTemplate.bands.size() == m_shown.bands.size()
                     && m_editors.size() == reportTemplate.bands.size();
    for (int i = 0; sameBands && i < reportTemplate.bands.size(); ++i)
        sameBands = reportTemplate.bands.at(i).type == m_shown.bands.at(i).type;
    if (!sameBands) {
        rebuild(reportTemplate);
    } else {
        const QFont font = pageFont(reportTemplate.page);
        for (int i = 0; i < reportTemplate.bands.size(); ++i) {
            const QString &text = reportTemplate.bands.at(i).text;
            // Comparing with what the editor last showed, which keepShown updates on every edit,
            // keeps the cursor of a band the user is typing in.
            if (text != m_editors.at(i)->shownHtml())
                m_editors.at(i)->showBand(text, font);
        }
    }
    // This is assigned before updateCaptions, which reads band names, data sets and conditions
    // from m_shown. That way a rename updates the caption without a rebuild.
    m_shown = reportTemplate;
    updateCaptions();
}

void PageDesigner::rebuild(const ReportTemplate &reportTemplate)
{
    // deleteLater puts deletion off until control returns to the event loop.
    for (QWidget *old : m_editors)
        old->deleteLater();
    for (QWidget *old : m_captions)
        old->deleteLater();
    while (m_bandsLayout->count() > 0)
        delete m_bandsLayout->takeAt(0);
    m_editors.clear();
    m_captions.clear();
    const QPageLayout layout = reportTemplate.page.pageLayout();
    // At 96 dpi an A4 sheet is about 794 pixels wide, and a 20 mm margin is about 76 pixels.
    const QRect paper = layout.fullRectPixels(layoutDpi);
    const QMargins margins = layout.marginsPixels(layoutDpi);
    m_paper->setFixedWidth(paper.width());
    // The page margins become the layout's margins, so each band is as wide as the printable area.
    m_bandsLayout->setContentsMargins(margins.left(), margins.top(), margins.right(),
                                      margins.bottom());
    const QFont font = pageFont(reportTemplate.page);
    for (int i = 0; i < reportTemplate.bands.size(); ++i) {
        auto *label = new QLabel(m_paper);
        label->setAutoFillBackground(true);
        label->setContentsMargins(4, 1, 4, 1);
        m_captions.append(label);
        auto *band = new BandEditor(i, m_paper);
        band->showBand(reportTemplate.bands.at(i).text, font);
        connect(band, &BandEditor::edited, this,
                [this](BandEditor *edited) {
                    const QString html = edited->html();
                    // Recording the typed HTML means that, when the template changes with this
                    // same text and comes back to showTemplate, the editor is not reset.
                    edited->keepShown(html);
                    emit bandEdited(edited->index(), html);
                });
        connect(band, &BandEditor::entered, this,
                [this](BandEditor *entered) { setCurrentBand(entered->index()); });
        connect(band, &BandEditor::placeholderActivated, this,
                [this](BandEditor *from, int position) {
                    emit placeholderActivated(from->index(), position);
                });
        m_editors.append(band);
    }
    // The widgets are created in template order, so that index i is band i, and are only placed in
    // print order: each caption above its editor, then 6 pixels of space.
    for (int index : printOrder(reportTemplate.bands)) {
        m_bandsLayout->addWidget(m_captions.at(index));
        m_bandsLayout->addWidget(m_editors.at(index));
        m_bandsLayout->addSpacing(6);
    }
    // The stretch keeps the bands at the top when the sheet's minimum height, the full paper
    // height, is taller than they are.
    m_bandsLayout->addStretch(1);
    m_paper->setMinimumHeight(paper.height());
    m_paper->adjustSize();
    if (m_current >= m_editors.size())
        m_current = m_editors.isEmpty() ? -1 : int(m_editors.size()) - 1;
}

QString PageDesigner::caption(const Band &band)
{
    const QString type = UiTexts::bandTypeTitle(int(band.type));
    // A data set takes precedence over a condition. Both fill the same three-part caption format.
    if (!band.dataSet.isEmpty())
        return UiTexts::bandCaptionWithData().arg(type, band.name, band.dataSet);
    if (!band.condition.isEmpty())
        return UiTexts::bandCaptionWithData().arg(type, band.name, band.condition);
    return UiTexts::bandCaption().arg(type, band.name);
}

void PageDesigner::updateCaptions()
{
    // The loop stops at the shorter of the two lists, so captions and m_shown can never be read
    // past their ends.
    for (int i = 0; i < m_captions.size() && i < m_shown.bands.size(); ++i) {
        QLabel *label = m_captions.at(i);
        label->setText(caption(m_shown.bands.at(i)));
        QPalette palette = label->palette();
        const bool current = i == m_current;
        palette.setColor(QPalette::Window, current ? QColor(0xc8, 0xdc, 0xf5)
                                                   : QColor(0xee, 0xee, 0xee));
        palette.setColor(QPalette::WindowText, QColor(0x44, 0x44, 0x44));
        label->setPalette(palette);
    }
    // New caption text can change a caption's height, so the sheet is resized to fit.
    m_paper->adjustSize();
}

} // namespace Rpt
