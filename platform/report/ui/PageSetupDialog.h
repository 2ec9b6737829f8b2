#pragma once

#include "platform/report/ReportTemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

namespace Rpt {

// Paper, orientation and margins (mm) of a report's pages, and with `withFont` the default
// font of the bands (the designer's); without it the fonts stay as they are.
class PageSetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PageSetupDialog(const PageSetup &page, QWidget *parent = nullptr,
                             bool withFont = false);

    PageSetup pageSetup() const;

    // Margins that leave no room on the paper are refused with a message; the dialog stays.
    void accept() override;

private:
    void buildLayout();
    void fillPapers();
    QDoubleSpinBox *createMarginBox(qreal value);

    PageSetup m_page;
    QComboBox *m_paper;
    QComboBox *m_orientation;
    QDoubleSpinBox *m_left;
    QDoubleSpinBox *m_top;
    QDoubleSpinBox *m_right;
    QDoubleSpinBox *m_bottom;
    QComboBox *m_font = nullptr;
    QDoubleSpinBox *m_fontSize = nullptr;
};

} // namespace Rpt
