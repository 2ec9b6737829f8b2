/*
 * Builds the register window most tests use. fdsDecision reads the decision table, is keyed on ID,
 * takes its required flags from metadata and gets any conditions the caller passes. fdsLater over
 * pkind is created with tag 1, and one grid shows fdsDecision. A counter bumped on every opened
 * signal lets tests see how often the base opened fdsDecision.
 */
#pragma once

#include "framework/TnxChildForm.h"

#include "platform/db/DataSet.h"

#include <QVBoxLayout>

// A register window over the decisions dictionary, declared as the program's windows are:
// `fdsDecision` opened by the base, `fdsLater` (tag 1) left to the window.
class TfrmTestRegister : public Framework::TnxChildForm
{
    Q_OBJECT

public:
    // conditions holds pairs of condition name and filter text; an empty list adds none.
    TfrmTestRegister(Db::Database &database, Db::Transaction &transaction,
                     const QList<QPair<QString, QString>> &conditions = {})
        : TnxChildForm(database, transaction)
    {
        fdsDecision = createDataSet(QStringLiteral("fdsDecision"));
        fdsDecision->setSelectSql(QStringLiteral("select * from decision order by id"));
        fdsDecision->setUpdateTable(QStringLiteral("DECISION"));
        fdsDecision->setKeyFields(QStringLiteral("ID"));
        fdsDecision->setRequiredFromMetadata(true);
        for (const auto &[name, filter] : conditions)
            fdsDecision->addCondition(name, filter);
        // Connected before completeCreation, so an open made during creation is counted.
        connect(fdsDecision, &Db::DataSet::opened, this, [this] { ++decisionOpens; });
        fdsLater = createDataSet(QStringLiteral("fdsLater"), 1);
        fdsLater->setSelectSql(QStringLiteral("select * from pkind"));
        DBGridEh1 = createGrid(QStringLiteral("DBGridEh1"), fdsDecision, this);
        // A bar splits a title into group and sub-title, so the first two columns share the group
        // Решение. Text after " - " becomes the description that documentGrid expects.
        DBGridEh1->setColumns({Grid::Column(QStringLiteral("ID"), QStringLiteral("Решение|код")),
                               Grid::Column(QStringLiteral("NAME"),
                                            QStringLiteral("Решение|текст - что решено")),
                               Grid::Column(QStringLiteral("EFFECT"), QStringLiteral("Действие"))});
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(DBGridEh1);
        completeCreation();
    }

    Db::DataSet *fdsDecision;
    Db::DataSet *fdsLater;
    int decisionOpens = 0; // times fdsDecision was opened
    Grid::DBGrid *DBGridEh1;
};
