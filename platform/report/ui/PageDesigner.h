#pragma once

#include "platform/report/ReportTemplate.h"

#include <QScrollArea>
#include <QTextEdit>

class QLabel;
class QVBoxLayout;

namespace Rpt {

// The mime type of what the template tree drags: the text it would insert.
inline constexpr char insertMimeType[] = "application/x-virda-report-insert";

// One band's text on the designer's page, edited as it prints; placeholders are chips. Its
// own undo is off: the designer keeps every edit on its one undo stack.
class BandEditor : public QTextEdit
{
    Q_OBJECT

public:
    BandEditor(int index, QWidget *parent = nullptr);

    int index() const { return m_index; }
    // Shows band HTML in the page's font; emits no edit.
    void showBand(const QString &html, const QFont &font);
    // The HTML last shown; the text now is html().
    const QString &shownHtml() const { return m_shownHtml; }
    // The text typed is what the band now holds: showing it again changes nothing.
    void keepShown(const QString &html) { m_shownHtml = html; }
    QString html() const;
    // Inserts what the tree offers at the cursor: "[...]" as a chip, a call "F(x)" as the
    // chip "[F(x)]".
    void insertItem(const QString &text);

signals:
    void edited(BandEditor *editor);
    void entered(BandEditor *editor);
    void placeholderActivated(BandEditor *editor, int position);

protected:
    bool event(QEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    int m_index;
    QString m_shownHtml;
    bool m_showing = false;
};

// The template as its pages print: the bands stacked in the order they print, each the
// width of the page inside its margins, under a caption of its type and name.
class PageDesigner : public QScrollArea
{
    Q_OBJECT

public:
    explicit PageDesigner(QWidget *parent = nullptr);

    // Shows the template; band editors whose text is unchanged keep their cursor.
    void showTemplate(const ReportTemplate &reportTemplate);
    // The template's band indexes in the order they print.
    static QList<int> printOrder(const QList<Band> &bands);
    // Bands of one rank print in the same place, in the template's order.
    static int printRank(BandType type);

    int bandCount() const { return int(m_editors.size()); }
    BandEditor *editor(int bandIndex) const; // by the band's index in the template
    // The band last worked in; -1 for none.
    int currentBand() const { return m_current; }
    void setCurrentBand(int bandIndex);
    BandEditor *currentEditor() const { return editor(m_current); }

signals:
    void bandEdited(int bandIndex, const QString &html);
    void currentBandChanged(int bandIndex);
    void placeholderActivated(int bandIndex, int position);

private:
    void rebuild(const ReportTemplate &reportTemplate);
    void updateCaptions();
    static QString caption(const Band &band);

    QWidget *m_paper;
    QVBoxLayout *m_bandsLayout;
    QList<BandEditor *> m_editors; // by band index
    QList<QLabel *> m_captions;    // by band index
    ReportTemplate m_shown;
    int m_current = -1;
};

} // namespace Rpt
