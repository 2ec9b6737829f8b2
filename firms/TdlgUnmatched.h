#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QPushButton;

namespace Db {
class Database;
class DataSet;
class Transaction;
}

namespace Grid {
class DBGrid;
}

namespace Firms {

// "Неразнесенные платежи": the imported payments that no single firm has the payer's ИНН
// of. The user chooses a firm for one and it becomes that firm's payment.
class TdlgUnmatched : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgUnmatched(Db::Database &database, QWidget *parent = nullptr);
    ~TdlgUnmatched() override;

    Db::DataSet *fdsUnmatched() const { return m_payments.get(); }
    Db::DataSet *fdsFirms() const { return m_firms.get(); }
    Grid::DBGrid *grid() const { return m_grid; }
    QComboBox *firmChooser() const { return m_firm; }
    // Assigns the current payment to the firm chosen; false when nothing was assigned.
    bool assignCurrent();

signals:
    // A payment became a firm's: the register shows the firm's figures anew.
    void assigned(int firm);

private:
    Db::Database &m_database;
    std::unique_ptr<Db::Transaction> m_transaction;
    std::unique_ptr<Db::DataSet> m_payments;
    std::unique_ptr<Db::DataSet> m_firms;
    Grid::DBGrid *m_grid = nullptr;
    QComboBox *m_firm = nullptr;
    QPushButton *m_assign = nullptr;
};

} // namespace Firms
