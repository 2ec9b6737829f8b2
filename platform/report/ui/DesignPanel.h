#pragma once

#include "platform/report/ReportTemplate.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

namespace Rpt {

// The designer's side panel: the bands with their properties ("Бэнды"), and the datasets and
// variables ("Данные"). It edits a copy of the template and hands every change on whole, with
// the name of the edit; a key joins the keystrokes of one field into one edit.
class DesignPanel : public QWidget
{
    Q_OBJECT

public:
    explicit DesignPanel(QWidget *parent = nullptr);
    ~DesignPanel() override;

    // Shows the template; fields being typed in keep their cursor.
    void showTemplate(const ReportTemplate &reportTemplate);
    void setCurrentBand(int bandIndex);
    int currentBand() const;
    int currentDataSet() const;

    QListWidget *bandList() const { return m_bands; }
    QListWidget *dataSetList() const { return m_dataSets; }

    // The band commands, for the tool bar and the tests.
    void addBand(BandType type);
    void removeBand();
    void moveBand(int step); // -1 up, +1 down, among bands that print in the same place
    bool canMoveBand(int step) const;

signals:
    // `key` is empty for an edit of its own, else the field's: edits with the same key in a
    // row are one.
    void changed(const ReportTemplate &after, const QString &text, const QString &key);
    void currentBandChanged(int bandIndex);

private:
    QWidget *createBandsPage();
    void createCrossTabFields(QWidget *page, QFormLayout *form);
    void fillCrossTabFields(const Band &band);
    QWidget *createDataPage();
    QHBoxLayout *addRemoveButtons(void (DesignPanel::*add)(), void (DesignPanel::*remove)(),
                                  QWidget *page);
    void fillBandList();
    void fillBandForm();
    void fillDataSetForm();
    void fillVariables();
    void editBand(const std::function<void(Band &)> &change, const QString &field);
    void editDataSet(const std::function<void(DataSetDefinition &)> &change,
                     const QString &field);
    void variablesEdited();
    void addDataSet();
    void removeDataSet();
    void addVariable();
    void removeVariable();
    void emitChange(const ReportTemplate &after, const QString &text, const QString &key);
    QString bandTitle(int bandIndex) const;

    ReportTemplate m_template;
    bool m_filling = false;
    QListWidget *m_bands;
    QToolButton *m_addBand;
    QToolButton *m_removeBand;
    QToolButton *m_upBand;
    QToolButton *m_downBand;
    QComboBox *m_type;
    QLineEdit *m_name;
    QComboBox *m_dataSet;
    QLineEdit *m_condition;
    QComboBox *m_group;
    QCheckBox *m_newPage;
    struct CrossTabFields;
    std::unique_ptr<CrossTabFields> m_crossTab;
    QFormLayout *m_bandForm;
    QListWidget *m_dataSets;
    QLineEdit *m_dataSetName;
    QComboBox *m_master;
    QPlainTextEdit *m_sql;
    QTableWidget *m_variables;
};

} // namespace Rpt
