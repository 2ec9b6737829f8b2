#pragma once

#include "PaymentImport.h"

#include <QSet>

#include "framework/TnxChildForm.h"
#include "platform/ui/ChildMenuProvider.h"

class QComboBox;
class QLabel;

namespace Firms {
class FirmChangeWatcher;
}
class QSpinBox;

namespace Firms {

// "Фирмы": the member firms with their address, documents, membership, fund and dues, and
// under the current firm its decisions, account, contact persons, telephones and inspections.
class TfrmFirm : public Framework::TnxChildForm, public Ui::ChildMenuProvider
{
    Q_OBJECT

public:
    explicit TfrmFirm(const Framework::WindowContext &context, QWidget *parent = nullptr);
    ~TfrmFirm() override;

    QMenu *childMenu() const override { return m_menu; }

    Db::DataSet *fdsFirm;
    Db::DataSet *fdsPI;
    Db::DataSet *fdsPay;
    Db::DataSet *fdsPerson;
    Db::DataSet *fdsPhone;
    Db::DataSet *fdsFirmCheck;
    Grid::DBGrid *DBGridEh1;
    Grid::DBGrid *DBGridEh2;
    Grid::DBGrid *DBGridEh3;
    Grid::DBGrid *DBGridEh4;
    Grid::DBGrid *DBGridEh5;
    Grid::DBGrid *DBGridEh8;
    QSpinBox *seM;
    QComboBox *ComboBox1;
    QSpinBox *seYear;
    QAction *Import1C_7;
    QAction *Import1C_8;
    QAction *aUnmatched;
    QAction *aAddBills0;
    QAction *aAddBills;
    QMenu *pmPays;
    QLabel *lbBills; // what the last bill command wrote, beside the bill buttons

    // Re-reads the register for the business field chosen in ComboBox1.
    void ComboBox1Change();
    void seMChange();
    // Issues the current firm's bills; the action's tag is the shift of the first month.
    void aAddBillsExecute(QAction *sender);
    void FirmReportClick(QAction *item);
    // The payments of the year of seYear from 1C:Enterprise 8.
    void ToolButton2Click();
    // The receipts of the year of seYear from a bank statement file the user chooses.
    void Import1C_7Execute();
    // The same with the file given; asks the question of the period first.
    void importBankStatement(const QString &fileName);
    // Imports what the reader gives into the firms' accounts; says how many went where.
    void runImport(Accounting::PaymentReader &reader, PaymentSource source);
    void aUnmatchedExecute();
    void fdsFirmAfterRefresh();

    // Other people's changes: the rows of these firms are read again, the cursor staying
    // where it is; the open tabs of the current firm too. A firm row being edited here is
    // left as typed and marked as changed elsewhere until its edit ends.
    void takeOtherUsersChanges(const QSet<qint64> &firms);
    bool isChangedElsewhere(int row) const;
    // Null when the server does not post the events.
    FirmChangeWatcher *changeWatcher() const { return m_changes; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createActions();
    void buildLayout();
    QWidget *buildToolBar();
    QWidget *buildAccountTab();
    void createMenus();
    void connectDataSets();
    void FormCreate();
    void refreshFirmAfterPost();
    bool confirmFirm();
    bool askKindAndDecision();
    int billCount(const QVariant &firm);
    QString billsReport(int shift, int written) const;

    void editEnded();

    QMenu *m_menu = nullptr;
    bool m_propertiesRestored = false;
    FirmChangeWatcher *m_changes = nullptr;
    QSet<qint64> m_changedElsewhere; // firms being edited here that others changed
};

} // namespace Firms
