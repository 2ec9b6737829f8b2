#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QHBoxLayout;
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

// "Неразнесенные платежи": the imported payments the import could not give to a firm, each
// with its reason (no single firm has the payer's ИНН, the purpose names no kind, the payer
// could not be read). The user chooses the firm and the kind for one and it becomes that
// firm's payment.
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
    // The kinds of payment; it follows the current payment's kind, where it has one.
    QComboBox *kindChooser() const { return m_kind; }
    // Assigns the current payment to the firm chosen, of the kind chosen; false when nothing
    // was assigned.
    bool assignCurrent();

signals:
    // A payment became a firm's: the register shows the firm's figures anew.
    void assigned(int firm);

private:
    QHBoxLayout *buildChoosers();
    void showCurrentKind();

    Db::Database &m_database;
    std::unique_ptr<Db::Transaction> m_transaction;
    std::unique_ptr<Db::DataSet> m_payments;
    std::unique_ptr<Db::DataSet> m_firms;
    std::unique_ptr<Db::DataSet> m_kinds;
    Grid::DBGrid *m_grid = nullptr;
    QComboBox *m_firm = nullptr;
    QComboBox *m_kind = nullptr;
    QPushButton *m_assign = nullptr;
};

} // namespace Firms
