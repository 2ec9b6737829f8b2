#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace Grid::Internal {

// The search box above a DBGrid: text, find next and previous, and "filter to matches".
class SearchPanel : public QWidget
{
    Q_OBJECT

public:
    explicit SearchPanel(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool isFilterOn() const;
    void setFilterOn(bool on);
    // Puts the keyboard into the search text, all of it selected.
    void focusText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void textChanged(const QString &text);
    void findNext();
    void findPrevious();
    void filterToggled(bool on);
    void closeRequested();

private:
    QLineEdit *m_edit;
    QCheckBox *m_filter;
};

} // namespace Grid::Internal
