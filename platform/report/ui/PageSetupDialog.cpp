/*
 * Lets the user choose a page's paper size, orientation and margins, and optionally its default
 * font family and size. The constructor fills the controls from a PageSetup. pageSetup() reads
 * them back over a copy of that setup, so any fields the dialog does not show are kept. accept
 * validates the result before closing: margins that leave no printable area keep the dialog open
 * with an error.
 */
#include "PageSetupDialog.h"

#include "ReportUiTexts.h"
#include "UiSupport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace Rpt {

PageSetupDialog::PageSetupDialog(const PageSetup &page, QWidget *parent, bool withFont)
    : QDialog(parent)
    , m_page(page)
    , m_paper(new QComboBox(this))
    , m_orientation(new QComboBox(this))
    , m_left(createMarginBox(page.margins.left()))
    , m_top(createMarginBox(page.margins.top()))
    , m_right(createMarginBox(page.margins.right()))
    , m_bottom(createMarginBox(page.margins.bottom()))
{
    setObjectName(QStringLiteral("Rpt.PageSetupDialog"));
    setWindowTitle(UiTexts::pageSetup());
    m_paper->setObjectName(QStringLiteral("paper"));
    m_orientation->setObjectName(QStringLiteral("orientation"));
    m_left->setObjectName(QStringLiteral("marginLeft"));
    m_top->setObjectName(QStringLiteral("marginTop"));
    m_right->setObjectName(QStringLiteral("marginRight"));
    m_bottom->setObjectName(QStringLiteral("marginBottom"));
    fillPapers();
    m_orientation->addItem(UiTexts::portrait(), int(QPageLayout::Portrait));
    m_orientation->addItem(UiTexts::landscape(), int(QPageLayout::Landscape));
    // The orientation combo holds both QPageLayout values, so findData locates the stored one.
    m_orientation->setCurrentIndex(m_orientation->findData(int(page.orientation)));
    // The font controls exist only when asked for, and buildLayout and pageSetup check m_font
    // before using them.
    if (withFont) {
        m_font = new QComboBox(this);
        m_font->setObjectName(QStringLiteral("font"));
        m_font->setEditable(true);
        // the Windows families templates name; the engine lays them out in metric twins
        m_font->addItems({QStringLiteral("Arial"), QStringLiteral("Times New Roman"),
                          QStringLiteral("Courier New")});
        m_font->setCurrentText(page.fontFamily);
        m_fontSize = new QDoubleSpinBox(this);
        m_fontSize->setObjectName(QStringLiteral("fontSize"));
        m_fontSize->setDecimals(1);
        m_fontSize->setRange(1, 1000);
        m_fontSize->setValue(page.fontSize);
    }
    buildLayout();
}

PageSetup PageSetupDialog::pageSetup() const
{
    PageSetup page = m_page;
    page.paper = QPageSize::PageSizeId(m_paper->currentData().toInt());
    page.orientation = QPageLayout::Orientation(m_orientation->currentData().toInt());
    page.margins = QMarginsF(m_left->value(), m_top->value(), m_right->value(),
                             m_bottom->value());
    // A blank family keeps both the original family and the original size, since the size is taken
    // only together with a family.
    if (m_font && !m_font->currentText().trimmed().isEmpty()) {
        page.fontFamily = m_font->currentText().trimmed();
        page.fontSize = m_fontSize->value();
    }
    return page;
}

void PageSetupDialog::fillPapers()
{
    const QPageSize::PageSizeId papers[] = {QPageSize::A3,     QPageSize::A4,
                                            QPageSize::A5,     QPageSize::A6,
                                            QPageSize::B5,     QPageSize::Letter,
                                            QPageSize::Legal,  QPageSize::Executive};
    for (QPageSize::PageSizeId paper : papers)
        m_paper->addItem(QPageSize::name(paper), int(paper));
    // A paper missing from the fixed list is appended under its own name, so the current index can
    // always be set to the template's paper.
    if (m_paper->findData(int(m_page.paper)) < 0)
        m_paper->addItem(QPageSize::name(m_page.paper), int(m_page.paper));
    m_paper->setCurrentIndex(m_paper->findData(int(m_page.paper)));
}

void PageSetupDialog::accept()
{
    const PageSetup page = pageSetup();
    // The margins are compared in millimetres, with the orientation taken into account. On A6,
    // which is 105 mm wide in portrait, margins of 60 and 50 add up to 110 and are refused.
    const QSizeF paper = page.pageLayout().fullRect(QPageLayout::Millimeter).size();
    const QMarginsF &margins = page.margins;
    // the template reader refuses such a page: it would not be read back
    if (margins.left() + margins.right() >= paper.width()
        || margins.top() + margins.bottom() >= paper.height()) {
        // Returning without QDialog::accept leaves the dialog open so the margins can be
        // corrected.
        Internal::showError(this, UiTexts::marginsLeaveNoRoom());
        return;
    }
    QDialog::accept();
}

QDoubleSpinBox *PageSetupDialog::createMarginBox(qreal value)
{
    auto *box = new QDoubleSpinBox(this);
    box->setDecimals(1);
    // Each margin is limited to 0–100 with one decimal. Two margins can still fill narrow paper,
    // which accept catches.
    box->setRange(0, 100);
    box->setSingleStep(1);
    box->setValue(value);
    return box;
}

void PageSetupDialog::buildLayout()
{
    auto *paperForm = new QFormLayout;
    paperForm->addRow(UiTexts::paper(), m_paper);
    paperForm->addRow(UiTexts::orientation(), m_orientation);
    if (m_font) {
        paperForm->addRow(UiTexts::defaultFont(), m_font);
        paperForm->addRow(UiTexts::defaultFontSize(), m_fontSize);
    }
    auto *margins = new QGroupBox(UiTexts::marginsBox(), this);
    auto *marginForm = new QFormLayout(margins);
    marginForm->addRow(UiTexts::marginLeft(), m_left);
    marginForm->addRow(UiTexts::marginTop(), m_top);
    marginForm->addRow(UiTexts::marginRight(), m_right);
    marginForm->addRow(UiTexts::marginBottom(), m_bottom);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so OK runs this class's accept and its margin check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(paperForm);
    layout->addWidget(margins);
    layout->addWidget(buttons);
}

} // namespace Rpt
