#pragma once

#include <QHash>
#include <QWidget>

class QHeaderView;

namespace Grid::Internal {

// The footer row of a DBGrid: a total under each column that has one, in bold, following the
// columns' widths, order and horizontal scrolling.
class FooterBar : public QWidget
{
    Q_OBJECT

public:
    FooterBar(QHeaderView *header, QWidget *parent = nullptr);

    void setTexts(const QHash<int, QString> &texts);
    QString text(int logical) const { return m_texts.value(logical); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHeaderView *m_header; // not owned; the view owns both
    QHash<int, QString> m_texts;
};

} // namespace Grid::Internal
