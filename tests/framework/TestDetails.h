/*
 * Builds a register window with nested detail panels. Four datasets over DECISION, PKIND, FIRM and
 * PAY each select their whole table in id order and update it with ID as key, and each gets a
 * grid. The decision grid's detail panel is a tab widget holding the kind and firm grids, and the
 * firm grid's own detail panel holds the pay grid, so a panel can contain grids that have panels
 * of their own. Every dataset and grid is created and every panel wired before completeCreation
 * runs, which is the constructor's last step.
 */
#pragma once

#include "framework/TnxChildForm.h"

#include "platform/db/DataSet.h"

#include <QTabWidget>
#include <QVBoxLayout>

// A register window whose row detail panel holds tabs, one of them a grid with a detail
// panel of its own: the decisions, under each the kinds of payment and the firms, under a
// firm its payments.
class TfrmTestDetails : public Framework::TnxChildForm
{
    Q_OBJECT

public:
    TfrmTestDetails(Db::Database &database, Db::Transaction &transaction)
        : TnxChildForm(database, transaction)
    {
        setObjectName(QStringLiteral("frmTestDetails"));
        fdsDecision = dataSet(QStringLiteral("fdsDecision"), QStringLiteral("DECISION"));
        fdsKind = dataSet(QStringLiteral("fdsKind"), QStringLiteral("PKIND"));
        fdsFirm = dataSet(QStringLiteral("fdsFirm"), QStringLiteral("FIRM"));
        fdsPay = dataSet(QStringLiteral("fdsPay"), QStringLiteral("PAY"));

        // Only this top grid goes into the window's layout; the other three grids are reached
        // through the detail panels.
        DBGridEh1 = createGrid(QStringLiteral("DBGridEh1"), fdsDecision, this);
        DBGridEh1->setColumns({{QStringLiteral("ID"), QStringLiteral("Код")},
                               {QStringLiteral("NAME"), QStringLiteral("Решение")}});
        tabs = new QTabWidget;
        gridKind = createGrid(QStringLiteral("gridKind"), fdsKind, tabs);
        gridKind->setColumns({{QStringLiteral("ID"), QStringLiteral("Код")},
                              {QStringLiteral("NAME"), QStringLiteral("Вид")}});
        gridFirm = createGrid(QStringLiteral("gridFirm"), fdsFirm, tabs);
        gridFirm->setColumns({{QStringLiteral("ID"), QStringLiteral("Код")},
                              {QStringLiteral("NAME"), QStringLiteral("Фирма")}});
        // gridPay is parented to gridFirm and never added as a tab; it appears only as gridFirm's
        // detail widget.
        gridPay = createGrid(QStringLiteral("gridPay"), fdsPay, gridFirm);
        gridPay->setColumns({{QStringLiteral("ID"), QStringLiteral("Код")},
                             {QStringLiteral("PAYDATE"), QStringLiteral("Дата")},
                             {QStringLiteral("COST"), QStringLiteral("Сумма")}});
        tabs->addTab(gridKind, QStringLiteral("Виды"));
        tabs->addTab(gridFirm, QStringLiteral("Фирмы"));
        // Each grid gets its detail widget before its detail panel is enabled, for the firm grid
        // and for the decision grid alike.
        gridFirm->setDetailWidget(gridPay);
        gridFirm->setDetailPanelEnabled(true);
        DBGridEh1->setDetailWidget(tabs);
        DBGridEh1->setDetailPanelEnabled(true);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(DBGridEh1);
        // Runs once the whole tree of datasets, grids and panels exists and the top grid is laid
        // out.
        completeCreation();
    }

    Db::DataSet *fdsDecision;
    Db::DataSet *fdsKind;
    Db::DataSet *fdsFirm;
    Db::DataSet *fdsPay;
    Grid::DBGrid *DBGridEh1;
    QTabWidget *tabs;
    Grid::DBGrid *gridKind; // in the first tab
    Grid::DBGrid *gridFirm; // in the second tab
    Grid::DBGrid *gridPay;  // in the panel of gridFirm

private:
    // Creates the named dataset, selects all of the table's rows ordered by id and makes the same
    // table its update target keyed on ID. The table name goes into the SQL text as given.
    Db::DataSet *dataSet(const QString &name, const QString &table)
    {
        Db::DataSet *data = createDataSet(name);
        data->setSelectSql(QStringLiteral("select * from %1 order by id").arg(table));
        data->setUpdateTable(table);
        data->setKeyFields(QStringLiteral("ID"));
        return data;
    }
};
