#pragma once

#include <QComboBox>

#include <functional>

namespace Grid::Internal {

// A filter cell: typed text filters as it changes; the drop-down lists the column's distinct
// values, asked for when it opens, and a chosen value applies at once.
class FilterCell : public QComboBox
{
    Q_OBJECT

public:
    using ValuesProvider = std::function<QStringList()>;

    explicit FilterCell(QWidget *parent = nullptr);
    void setValuesProvider(ValuesProvider provider) { m_values = std::move(provider); }
    // Sets the text without reporting it as typed.
    void setFilterText(const QString &text);
    void showPopup() override;

signals:
    void filterEdited(const QString &text);
    void valueChosen(const QString &text);

private:
    ValuesProvider m_values;
};

} // namespace Grid::Internal
