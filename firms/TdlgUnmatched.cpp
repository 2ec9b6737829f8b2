/*
 * Shows the payments an import kept for review and lets the user make one of them a firm's
 * payment. The payments, firms and kinds data sets all read through one transaction that the
 * dialog opens when it is built and commits in its destructor. The constructor fills the firm
 * chooser with each firm's name and ИНН and the kind chooser with the kind codes, and moving
 * through the grid sets the kind from the current payment. assignCurrent checks both choices,
 * passes the payment to assignUnmatchedPayment, rereads the list so the assigned row leaves it,
 * then emits assigned.
 */
#include "TdlgUnmatched.h"

#include "FirmTexts.h"
#include "PaymentImport.h"

#include "framework/MessageBoxes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Firms {

// The transaction is made in the initializer list because each data set below is built on it; it
// stays open for the life of the dialog.
TdlgUnmatched::TdlgUnmatched(Db::Database &database, QWidget *parent)
    : QDialog(parent), m_database(database),
      m_transaction(std::make_unique<Db::Transaction>(database))
{
    setObjectName(QStringLiteral("dlgUnmatched"));
    setWindowTitle(Texts::unmatchedPayments());
    resize(1000, 500);
    m_payments = std::make_unique<Db::DataSet>(database, *m_transaction);
    m_payments->setObjectName(QStringLiteral("fdsUnmatched"));
    // Newest first; id orders the payments of one date, so rereads keep the same order.
    m_payments->setSelectSql(QStringLiteral(
        "select id, paydate, cost, kind, inn, payer, descr, source, reason from pay_unmatched "
        "order by paydate desc, id"));
    m_firms = std::make_unique<Db::DataSet>(database, *m_transaction);
    m_firms->setSelectSql(QStringLiteral(
        "select id, name || ' (' || inn || ')' as fullname from firm order by name"));
    m_kinds = std::make_unique<Db::DataSet>(database, *m_transaction);
    m_kinds->setSelectSql(QStringLiteral("select code, name from pay_kind order by code"));

    m_grid = new Grid::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setColumns({Grid::Column(QStringLiteral("PAYDATE"), Texts::unmatchedDate(), 90),
                        Grid::Column(QStringLiteral("COST"), Texts::unmatchedAmount(), 100),
                        Grid::Column(QStringLiteral("KIND"), Texts::unmatchedKind(), 80),
                        Grid::Column(QStringLiteral("INN"), Texts::unmatchedInn(), 110),
                        Grid::Column(QStringLiteral("PAYER"), Texts::unmatchedPayer(), 200),
                        Grid::Column(QStringLiteral("DESCR"), Texts::unmatchedText(), 260),
                        Grid::Column(QStringLiteral("REASON"), Texts::unmatchedReason(), 220)});
    m_grid->setReadOnly(true);
    m_grid->setDataSet(m_payments.get());

    QHBoxLayout *choice = buildChoosers();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(choice);
    layout->addWidget(buttons);

    // All loading runs in one guarded block: a step that throws ends it, and the steps after it
    // are skipped.
    Framework::runGuarded(this, [this] {
        m_payments->open();
        m_firms->open();
        m_firms->fetchAll();
        for (int row = 0; row < m_firms->rowCount(); ++row)
            m_firm->addItem(m_firms->value(row, 1).toString(), m_firms->value(row, 0));
        m_firm->setCurrentIndex(-1);
        m_kinds->open();
        m_kinds->fetchAll();
        for (int row = 0; row < m_kinds->rowCount(); ++row)
            m_kind->addItem(m_kinds->value(row, 0).toString());
        // Sets the kind for the first row now, because the row-change signal is connected only
        // below.
        showCurrentKind();
    });
    connect(m_payments.get(), &Db::DataSet::currentRowChanged, this, [this] { showCurrentKind(); });
}

QHBoxLayout *TdlgUnmatched::buildChoosers()
{
    m_firm = new QComboBox(this);
    m_firm->setObjectName(QStringLiteral("cbFirm"));
    m_firm->setEditable(true);
    // Typed text never becomes an item, so text matching no firm exactly is found by assignCurrent
    // as no firm.
    m_firm->setInsertPolicy(QComboBox::NoInsert);
    // Typing any part of a name or an ИНН offers every firm whose line contains it.
    m_firm->completer()->setFilterMode(Qt::MatchContains);
    m_firm->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_firm->setMinimumWidth(400);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbKind"));
    m_assign = new QPushButton(Texts::assignToFirm(), this);
    m_assign->setObjectName(QStringLiteral("btnAssign"));
    connect(m_assign, &QPushButton::clicked, this, &TdlgUnmatched::assignCurrent);
    auto *choice = new QHBoxLayout;
    choice->addWidget(new QLabel(Texts::firmLabel(), this));
    choice->addWidget(m_firm, 1);
    choice->addWidget(new QLabel(Texts::kindLabel(), this));
    choice->addWidget(m_kind);
    choice->addWidget(m_assign);
    return choice;
}

// A payment whose purpose named no kind leaves the choice empty: the user must make it.
void TdlgUnmatched::showCurrentKind()
{
    const bool any = m_payments->isActive() && !m_payments->isEmpty();
    // findText gives -1 when the payment's kind is empty or not among the codes, which leaves the
    // choice empty.
    m_kind->setCurrentIndex(
        any ? m_kind->findText(m_payments->value(QStringLiteral("KIND")).toString()) : -1);
}

TdlgUnmatched::~TdlgUnmatched()
{
    // The data sets are released before the transaction ends; as members they would otherwise be
    // destroyed only after the commit below.
    m_payments.reset();
    m_firms.reset();
    m_kinds.reset();
    if (m_transaction->isActive())
        m_transaction->commit();
}

bool TdlgUnmatched::assignCurrent()
{
    if (!m_payments->isActive() || m_payments->isEmpty())
        return false;
    // Only text equal to a whole item counts; a half-typed name gets the message instead.
    const int index = m_firm->findText(m_firm->currentText());
    if (index < 0) {
        Framework::showInformation(this, Texts::chooseFirmFirst());
        return false;
    }
    if (m_kind->currentIndex() < 0) {
        Framework::showInformation(this, Texts::chooseKindFirst());
        return false;
    }
    const int firm = m_firm->itemData(index).toInt();
    const QString kind = m_kind->currentText();
    const int payment = m_payments->value(QStringLiteral("ID")).toInt();
    // The list is reread only after the assignment succeeded, so the assigned payment leaves it;
    // when either step throws, done is false and no signal goes out.
    const bool done = Framework::runGuarded(this, [&] {
        assignUnmatchedPayment(m_database, payment, firm, kind);
        m_payments->reopen();
    });
    if (done)
        emit assigned(firm);
    return done;
}

} // namespace Firms
