/*
 * The firm register window: a grid of firms with a detail panel of tabs for decisions, payments,
 * contact persons, telephones and checks, plus commands for payment imports, the review list and
 * adding bills. Data sets and grids come from the window's declaration by name; the constructor
 * builds actions, layout, menus and data-set connections, then FormCreate reads the register.
 * Imports use the year spin box, the register the month one. A change watcher reports firms
 * changed by other users: their rows are reread, except the one being edited, which is coloured
 * and reread when its edit ends.
 */
#include "TfrmFirm.h"

#include "AccountingPassword.h"
#include "FirmChangeWatcher.h"
#include "FirmDeclaration.h"
#include "FirmRules.h"
#include "FirmTexts.h"
#include "TdlgUnmatched.h"

#include "framework/MessageBoxes.h"
#include "framework/WindowGeometry.h"
#include "platform/accounting/BankExchangeReader.h"
#include "platform/accounting/ODataReader.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DBGrid.h"
#include "platform/ui/DragData.h"
#include "platform/ui/ObjectTags.h"
#include "platform/ui/SettingsStore.h"
#include "platform/ui/UserError.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QMenu>
#include <QProgressDialog>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace Firms {

namespace {

const int firmMenuTag = 3; // the report group of the firm window
const QString windowSection = QStringLiteral("Фирмы");
// The background of the row being edited here while another user changed the same firm.
const QColor changedElsewhereColour(255, 208, 160);

QSpinBox *spinBox(const char *name, const QString &hint, int lowest, int highest, int value,
                  QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(hint);
    box->setRange(lowest, highest);
    box->setValue(value);
    return box;
}

} // namespace

TfrmFirm::TfrmFirm(const Framework::WindowContext &context, QWidget *parent)
    : TnxChildForm(context, parent)
{
    setObjectName(QStringLiteral("frmFirm"));
    setWindowTitle(Texts::firms());
    // Months 1 to 12, starting at the current month; the declaration reads the value through the
    // lambda each time it asks, so a change is seen on the next read.
    seM = spinBox("seM", Texts::monthsHint(), 1, 12, QDate::currentDate().month(), this);
    declare(firmWindow([this] { return seM->value(); }));
    // The names are those the declaration gave its data sets and grids, so these lookups must
    // follow declare.
    fdsFirm = dataSet(QStringLiteral("fdsFirm"));
    fdsPI = dataSet(QStringLiteral("fdsPI"));
    fdsPay = dataSet(QStringLiteral("fdsPay"));
    fdsPerson = dataSet(QStringLiteral("fdsPerson"));
    fdsPhone = dataSet(QStringLiteral("fdsPhone"));
    fdsFirmCheck = dataSet(QStringLiteral("fdsFirmCheck"));
    DBGridEh1 = grid(QStringLiteral("DBGridEh1"));
    DBGridEh2 = grid(QStringLiteral("DBGridEh2"));
    DBGridEh3 = grid(QStringLiteral("DBGridEh3"));
    DBGridEh4 = grid(QStringLiteral("DBGridEh4"));
    DBGridEh5 = grid(QStringLiteral("DBGridEh5"));
    DBGridEh8 = grid(QStringLiteral("DBGridEh8"));
    // The record caption joins the firm's OPF and name, each trimmed.
    DBGridEh1->setRecordCaption([](const Db::DataSet &firms, int row) {
        return Texts::firmCard().arg(
            firms.displayText(row, firms.fieldIndex(QStringLiteral("OPF"))).trimmed(),
            firms.displayText(row, firms.fieldIndex(QStringLiteral("NAME"))).trimmed());
    });
    // Actions come first because the toolbars and menus add them; FormCreate comes last because it
    // fills ComboBox1, which buildToolBar makes.
    createActions();
    buildLayout();
    createMenus();
    connectDataSets();
    FormCreate();
}

TfrmFirm::~TfrmFirm() = default;

void TfrmFirm::createActions()
{
    const auto importAction = [this](const char *name, const QString &text, const QString &hint) {
        auto *action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        Ui::setObjectCategory(action, Texts::importCategory());
        return action;
    };
    Import1C_7 = importAction("Import1C_7", Texts::import7(), Texts::import7Hint());
    connect(Import1C_7, &QAction::triggered, this, &TfrmFirm::Import1C_7Execute);
    Import1C_8 = importAction("Import1C_8", Texts::import8(), Texts::import8Hint());
    connect(Import1C_8, &QAction::triggered, this, &TfrmFirm::ToolButton2Click);
    aUnmatched = importAction("aUnmatched", Texts::unmatchedPayments(), Texts::unmatchedHint());
    connect(aUnmatched, &QAction::triggered, this, &TfrmFirm::aUnmatchedExecute);
    const auto billAction = [this](const char *name, int shift, const QString &text,
                                   const QString &hint) {
        auto *action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        // The tag carries the shift that aAddBillsExecute reads back: -1 bills from this month, 0
        // from the next.
        Ui::setObjectTag(action, shift);
        Ui::setObjectCategory(action, Texts::paymentsCategory());
        // The action is captured so the one handler knows which shift was asked for.
        connect(action, &QAction::triggered, this, [this, action] { aAddBillsExecute(action); });
        return action;
    };
    aAddBills0 = billAction("aAddBills0", -1, Texts::billsFromThisMonth(),
                            Texts::billsFromThisMonthHint());
    aAddBills = billAction("aAddBills", 0, Texts::billsFromNextMonth(),
                           Texts::billsFromNextMonthHint());
    pmPays = new QMenu(this);
    pmPays->setObjectName(QStringLiteral("pmPays"));
    pmPays->addAction(aAddBills0);
    pmPays->addAction(aAddBills);
}

QWidget *TfrmFirm::buildToolBar()
{
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->addAction(Import1C_7);
    tools->addWidget(seM);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Hidden, it still holds the business field whose text FormCreate passes as the register's BF
    // parameter.
    tools->addWidget(ComboBox1)->setVisible(false); // the user never sees it
    tools->addAction(Import1C_8);
    const int year = QDate::currentDate().year();
    // The import year runs from 2000 to the current year and starts at the current year.
    seYear = spinBox("seYear", Texts::yearHint(), 2000, year, year, this);
    tools->addWidget(seYear);
    tools->addAction(aUnmatched);
    return tools;
}

QWidget *TfrmFirm::buildAccountTab()
{
    auto *tab = new QWidget(this);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *tools = new QToolBar(tab);
    tools->setObjectName(QStringLiteral("ToolBar2"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addAction(aAddBills0);
    tools->addAction(aAddBills);
    lbBills = new QLabel(tools);
    lbBills->setObjectName(QStringLiteral("lbBills"));
    lbBills->setContentsMargins(12, 0, 0, 0);
    tools->addWidget(lbBills);
    layout->addWidget(tools);
    layout->addWidget(DBGridEh8);
    // the tab widget hid the grid when it took its page away; the new page shows it again
    DBGridEh8->show();
    return tab;
}

void TfrmFirm::buildLayout()
{
    auto *box = new QGroupBox(Texts::registerBox(), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(2, 2, 2, 2);
    boxLayout->addWidget(buildToolBar());
    boxLayout->addWidget(DBGridEh1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    // the account's tab holds its bill commands above the grid
    if (auto *tabs = qobject_cast<QTabWidget *>(DBGridEh1->detailWidget())) {
        // The new page goes back in at the old index, so the tab order stays.
        const int account = tabs->indexOf(DBGridEh8);
        tabs->removeTab(account);
        tabs->insertTab(account, buildAccountTab(), Texts::payments());
        tabs->setCurrentWidget(DBGridEh3); // "Контактные лица" first
    }
    Framework::GridDeclaration firms;
    firms.ownCellStyle = true;
    firms.ownTitleFont = true;
    declareGrid(DBGridEh1, firms);
    // Firm style and column font first, then the colour of a row changed elsewhere over them.
    DBGridEh1->setCellStyleProvider([this](const Grid::CellContext &cell, Grid::CellStyle &style) {
        firmCellStyle(DBGridEh1, cell, style);
        applyColumnFont(DBGridEh1, cell, style);
        if (isChangedElsewhere(cell.row))
            style.background = changedElsewhereColour;
    });
    // the bill menu on the monthly dues; the current firm dragged as data
    DBGridEh1->setColumnMenu(QStringLiteral("CHVMOUNT"), pmPays);
    DBGridEh1->setDragProvider([this](int row) -> QMimeData * {
        // Reads the dragged row, which need not be the current one.
        const auto text = [this, row](const char *field) {
            return fdsFirm->value(row, fdsFirm->fieldIndex(QString::fromLatin1(field))).toString();
        };
        return Ui::createFirmMimeData(
            {text("ID").toLongLong(), text("NAME"), text("INN")});
    });
    // Titles of required fields and of SHORTNAME are bold.
    DBGridEh1->setTitleFontProvider([this](int column, QFont &font) {
        const Db::Field *field = fdsFirm->findField(DBGridEh1->columns().at(column).fieldName);
        if (field && (field->required || field->name == QLatin1String("SHORTNAME")))
            font.setBold(true);
    });
    Framework::GridDeclaration account;
    account.ownCellStyle = true;
    // The account grid's popup is the same bill menu as on the monthly dues column.
    account.popupMenu = pmPays;
    declareGrid(DBGridEh8, account);
    DBGridEh8->setCellStyleProvider([this](const Grid::CellContext &cell, Grid::CellStyle &style) {
        paymentCellStyle(*fdsPay, cell, style);
    });
}

void TfrmFirm::createMenus()
{
    m_menu = new QMenu(Texts::firmMenu(), this);
    m_menu->setObjectName(QStringLiteral("Firm1"));
    Ui::setObjectTag(m_menu, firmMenuTag);
    // The menu shares the actions of the toolbars, so a command behaves alike from each place.
    QMenu *bills = m_menu->addMenu(Texts::billsMenu());
    bills->addAction(aAddBills0);
    bills->addAction(aAddBills);
    m_menu->addAction(aUnmatched);
}

void TfrmFirm::connectDataSets()
{
    // a change posted or deleted in a tab shows in the firm's figures (balance, state,
    // register number, head); telephones change none
    for (Db::DataSet *detail : {fdsPI, fdsPay, fdsPerson, fdsFirmCheck}) {
        connect(detail, &Db::DataSet::posted, this, &TfrmFirm::refreshFirmAfterPost);
        connect(detail, &Db::DataSet::recordDeleted, this, &TfrmFirm::refreshFirmAfterPost);
    }
    // after the firm is read again its panel opens again, so the tabs show the firm read
    connect(fdsFirm, &Db::DataSet::refreshed, this, &TfrmFirm::fdsFirmAfterRefresh);
    // Throwing here stops the post; the record stays in edit.
    fdsFirm->setBeforePost([this](Db::DataSet &) {
        if (!confirmFirm())
            throw Ui::UserError::silent(); // the user said no: nothing more to tell
    });
    // rows made elsewhere (the protocols window) may have no decision: only a new row is
    // asked for one
    fdsPI->setBeforePost([this](Db::DataSet &decisions) {
        if (decisions.state() == Db::DataSetState::Insert && !askKindAndDecision())
            throw Db::Error(Db::ErrorKind::Check, Texts::chooseKindAndDecision());
    });
}

// The creation steps: the business fields, the months, the register, the reports of the menu
// and the year. The business field is chosen before the register is read, so it is read once.
// A register that cannot be read leaves the window open and empty; the error is shown and the
// steps after the reading are skipped.
void TfrmFirm::FormCreate()
{
    try {
        // One value is read and split at line breaks, each part becoming an item.
        const QString codes = database().queryValue(
            QStringLiteral("select b.abbreviation from business_field b")).toString();
        ComboBox1->addItems(codes.split(QLatin1Char('\n')));
    } catch (const Db::Error &) {
        ComboBox1->addItem(QString()); // no business field: no firm shows monthly dues
    }
    // The first item is the business field the register is read with.
    ComboBox1->setCurrentIndex(0);
    fdsFirm->setParameter(QStringLiteral("BF"), ComboBox1->currentText());
    const bool read = Framework::runGuarded(this, [this] { openWithConditions(fdsFirm); });
    // Runs whether or not the register was read, so the window is completed either way.
    completeCreation();
    // Connected only after the first choice, so setting index 0 above does not read the register a
    // second time.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TfrmFirm::ComboBox1Change);
    connect(seM, &QSpinBox::valueChanged, this, &TfrmFirm::seMChange);
    if (!read)
        return;
    services().addReportsTo(m_menu, [this](QAction *item) { FirmReportClick(item); });
    m_changes = new FirmChangeWatcher(database(), transaction(), this);
    // A watcher that cannot start is dropped; the window then gets no changes from other users.
    if (m_changes->start()) {
        connect(m_changes, &FirmChangeWatcher::firmsChanged, this,
                &TfrmFirm::takeOtherUsersChanges);
    } else {
        delete m_changes;
        m_changes = nullptr;
    }
    // When the edit of the firm row ends, the rows marked as changed elsewhere are reread.
    connect(fdsFirm, &Db::DataSet::stateChanged, this, [this](Db::DataSetState state) {
        if (state == Db::DataSetState::Browse && !m_changedElsewhere.isEmpty())
            editEnded();
    });
}

// The window's frame exists once the main window has put it there.
void TfrmFirm::showEvent(QShowEvent *event)
{
    TnxChildForm::showEvent(event);
    // Only the first show restores the geometry; later shows keep what the user made.
    if (m_propertiesRestored)
        return;
    m_propertiesRestored = true;
    restoreWindowProperties(this, windowSection);
}

void TfrmFirm::fdsFirmAfterRefresh()
{
    // -1 means no detail panel is open, so there is nothing to reopen.
    const int row = DBGridEh1->detailRow();
    if (row < 0)
        return;
    DBGridEh1->closeDetail();
    // The panel reopens only when the row it showed is still current after the refresh.
    if (row == fdsFirm->currentRow())
        DBGridEh1->openDetail(row);
}

void TfrmFirm::ComboBox1Change()
{
    Framework::runGuarded(this, [this] {
        // A pending edit is posted first; closing the data set would otherwise drop it.
        fdsFirm->postPending();
        fdsFirm->close();
        fdsFirm->setParameter(QStringLiteral("BF"), ComboBox1->currentText());
        fdsFirm->open();
    });
}

void TfrmFirm::seMChange()
{
    // The register is reread with the new number of months.
    Framework::runGuarded(this, [this] { fdsFirm->reopen(); });
}

void TfrmFirm::refreshFirmAfterPost()
{
    if (!fdsFirm->isActive() || fdsFirm->isEmpty())
        return;
    // a firm row holding a change the database refuses says so here
    Framework::runGuarded(this, [this] { fdsFirm->refreshRecord(); });
}

void TfrmFirm::takeOtherUsersChanges(const QSet<qint64> &firms)
{
    if (!fdsFirm->isActive())
        return;
    bool currentChanged = false;
    for (const qint64 firm : firms) {
        // A firm not in the register is skipped.
        const int row = fdsFirm->findRow({firm});
        if (row < 0)
            continue; // not shown here (a firm added elsewhere shows when the register is read)
        if (row == fdsFirm->currentRow())
            currentChanged = true;
        // The row being edited is not overwritten: the firm is marked, and the repaint lets the
        // cell style colour the row.
        if (fdsFirm->isEditing() && row == fdsFirm->currentRow()) {
            m_changedElsewhere.insert(firm);
            DBGridEh1->view()->viewport()->update();
            continue;
        }
        Framework::runGuarded(this, [this, row] { fdsFirm->refreshRow(row); });
    }
    // The tabs show the current firm, so they are reread only when that firm was among the
    // changed.
    if (!currentChanged)
        return;
    // the open tabs show the current firm's rows as they are now; a tab being edited stays
    for (Db::DataSet *detail : {fdsPI, fdsPay, fdsPerson, fdsPhone, fdsFirmCheck}) {
        if (detail->isActive() && !detail->isEditing())
            Framework::runGuarded(this, [detail] { detail->reopenLocate(); });
    }
}

bool TfrmFirm::isChangedElsewhere(int row) const
{
    // Only the current row, while it is being edited, can show the mark.
    if (m_changedElsewhere.isEmpty() || !fdsFirm->isEditing() || row != fdsFirm->currentRow())
        return false;
    return m_changedElsewhere.contains(fdsFirm->value(QStringLiteral("ID")).toLongLong());
}

// A row marked as changed elsewhere shows what is stored once its edit ends (a post has
// read it back already).
void TfrmFirm::editEnded()
{
    // The set is emptied before the rereads, so the marks end even when a reread fails.
    const QSet<qint64> firms = std::exchange(m_changedElsewhere, {});
    for (const qint64 firm : firms) {
        const int row = fdsFirm->findRow({firm});
        if (row >= 0)
            Framework::runGuarded(this, [this, row] { fdsFirm->refreshRow(row); });
    }
}

void TfrmFirm::aAddBillsExecute(QAction *sender)
{
    const int shift = Ui::objectTag(sender);
    // With no firm row, 0 is sent as the firm.
    const QVariant firm = fdsFirm->isActive() && !fdsFirm->isEmpty()
        ? fdsFirm->value(QStringLiteral("ID")) : QVariant(0);
    lbBills->clear();
    Framework::runGuarded(this, [this, shift, firm] {
        // The bill count before the call is kept so the report tells the bills written: 5 before
        // and 11 after gives 6.
        const int before = billCount(firm);
        Db::Query call(database(), transaction());
        call.setSql(QStringLiteral("EXECUTE PROCEDURE ADD_BILLS (?FIRM_ID, ?SHIFT)"));
        call.setParameter(QStringLiteral("FIRM_ID"), firm.isNull() ? QVariant(0) : firm);
        call.setParameter(QStringLiteral("SHIFT"), shift);
        try {
            call.execute();
        } catch (const Db::Error &) {
            // The failed call is rolled back before the error is rethrown and shown.
            transaction().rollbackRetaining(); // nothing of the failed call stays behind
            throw;
        }
        // Retaining keeps the transaction open for the window's data sets.
        transaction().commitRetaining();
        const QString report = billsReport(shift, billCount(firm) - before);
        lbBills->setText(report);
        services().status(report, 10000);
        // The account tab and the firm's figures are reread so the new bills show.
        fdsPay->reopen();
        if (!fdsFirm->isEmpty())
            fdsFirm->refreshRecord();
    });
}

int TfrmFirm::billCount(const QVariant &firm)
{
    // Bills are the firm's pay rows with a negative cost.
    return database()
        .queryValue(QStringLiteral("select count(*) from pay where firm_id = ? and cost < 0"), 0,
                    {firm.isNull() ? QVariant(0) : firm})
        .toInt();
}

// The bills run from the month after the shift's to December; when none was written the
// months they would cover were billed before.
QString TfrmFirm::billsReport(int shift, int written) const
{
    const QDate today = QDate::currentDate();
    // March with shift 0 gives April; with shift -1, March.
    const int first = qMax(1, today.month() + shift + 1);
    // In December with shift 0 the first month is 13: no month is left to bill, so only the count
    // is told.
    if (written > 0 || first > 12)
        return Texts::billsWritten().arg(written);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QString year = QString::number(today.year());
    const QString last = russian.standaloneMonthName(12);
    // One month gets the single-month text; otherwise the range from the first month to December
    // of the year.
    const QString months = first == 12
        ? Texts::monthOfYear().arg(last, year)
        : Texts::monthsOfYear().arg(russian.standaloneMonthName(first), last, year);
    return Texts::billsAlreadyThere().arg(months);
}

void TfrmFirm::FirmReportClick(QAction *item)
{
    const bool firm = fdsFirm->isActive() && !fdsFirm->isEmpty();
    // The dues are passed as text; with no firm or no dues the parameter is empty.
    const QVariant dues = firm ? fdsFirm->value(QStringLiteral("CHVMOUNT")) : QVariant();
    Framework::runGuarded(this, [&] {
        services().runReportOf(
            item,
            {{QStringLiteral("фирма"), firm ? fdsFirm->value(QStringLiteral("ID")).toString()
                                            : QString()},
             {QStringLiteral("месяцев"), QString::number(seM->value())},
             {QStringLiteral("цена"), dues.isNull() ? QString() : dues.toString()}},
            this);
    });
}

void TfrmFirm::ToolButton2Click()
{
    Framework::runGuarded(this, [this] {
        const Ui::SettingsStore store = Ui::SettingsStore::program();
        const QString section = Texts::importCategory();
        Accounting::ODataSettings settings;
        settings.serviceUrl =
            QUrl(store.readString(section, Texts::odataAddressSetting(), QString()));
        settings.user = store.readString(section, Texts::odataUserSetting(), QString());
        // Without a valid address the import stops with the message before any password is asked.
        if (settings.serviceUrl.isEmpty() || !settings.serviceUrl.isValid())
            throw Ui::UserError(Texts::noOdataAddress());
        // Without its user part, the address serves as the key under which the password is kept.
        const QString service = settings.serviceUrl.toString(QUrl::RemoveUserInfo);
        const std::optional<QString> password =
            AccountingPassword::obtain(this, service, settings.user);
        // No password means the user gave none; nothing is read.
        if (!password)
            return;
        settings.password = *password;
        Accounting::ODataReader reader(settings);
        try {
            runImport(reader, PaymentSource::Accounting8);
        } catch (const Accounting::ReadError &error) {
            // A refused login forgets the kept password; the error still goes on to be shown.
            if (error.isLoginRefused())
                AccountingPassword::forget(service, settings.user); // asked again next time
            throw;
        }
    });
}

void TfrmFirm::Import1C_7Execute()
{
    const Ui::SettingsStore store = Ui::SettingsStore::program();
    const QString folder =
        store.readString(Texts::importCategory(), Texts::statementFolderSetting(), QString());
    const QString fileName = QFileDialog::getOpenFileName(this, Texts::chooseStatement(), folder,
                                                          Texts::statementFilter());
    if (fileName.isEmpty())
        return;
    // The folder is stored before the import, so the next dialog opens there even when the import
    // fails.
    Ui::SettingsStore::program().writeString(Texts::importCategory(),
                                             Texts::statementFolderSetting(),
                                             QFileInfo(fileName).absolutePath());
    importBankStatement(fileName);
}

void TfrmFirm::importBankStatement(const QString &fileName)
{
    const int year = seYear->value();
    const QString format = QStringLiteral("dd.MM.yyyy");
    // The user confirms the year's whole range first: 2024 is asked as 01.01.2024 to 31.12.2024.
    if (!Framework::askConfirmation(this, Texts::readReceiptsQuestion().arg(
                                              QDate(year, 1, 1).toString(format),
                                              QDate(year, 12, 31).toString(format))))
        return;
    Framework::runGuarded(this, [this, &fileName] {
        const QString account = Ui::SettingsStore::program().readString(
            Texts::importCategory(), Texts::ownAccountSetting(), QString());
        // The organisation's own account from the settings is given to the reader.
        Accounting::BankExchangeReader reader(fileName, account);
        runImport(reader, PaymentSource::BankStatement);
    });
}

// Pending changes go first: the import's own transaction must not wait for this window's.
void TfrmFirm::runImport(Accounting::PaymentReader &reader, PaymentSource source)
{
    // When the pending changes cannot be posted, no import runs.
    if (!postPendingChanges())
        return;
    // A range of 0 to 0 shows a busy bar rather than a percentage; it appears only after 300 ms.
    QProgressDialog progress(Texts::importReading().arg(reader.sourceName()), Texts::cancel(), 0,
                             0, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    const ImportResult result =
        PaymentImport(database(), source, seYear->value()).run(reader, [&progress](int read) {
            // Every 100 movements the label shows the count; setValue on a modal dialog also lets
            // the Cancel button be seen, and a cancel returns false.
            if (read % 100 == 0) {
                progress.setLabelText(Texts::importRead().arg(read));
                progress.setValue(0);
            }
            return !progress.wasCanceled();
        });
    progress.close(); // a failure closes it as it goes
    // The log lines go out first, then the summary.
    services().logLines(result.log + QStringList{result.summary()}, true);
    // the statements behind the rows, for whoever looks into an import
    if (Ui::SettingsStore::program().readBool(Texts::importCategory(),
                                              Texts::detailedImportLogSetting(), false))
        services().logLines(result.statements, true);
    // The register is reread so the imported payments show in the firms' figures.
    fdsFirm->reopen();
    Framework::showInformation(this, result.summary());
}

void TfrmFirm::aUnmatchedExecute()
{
    TdlgUnmatched dialog(database(), this);
    // Each assignment rereads the register, keeping the current firm.
    connect(&dialog, &TdlgUnmatched::assigned, this, [this] {
        Framework::runGuarded(this, [this] { fdsFirm->reopenLocate(); });
    });
    dialog.exec();
}

// Two firms with one ИНН break the payment imports: the user is told which firm has it and
// may go on.
bool TfrmFirm::confirmFirm()
{
    const int inn = fdsFirm->fieldIndex(QStringLiteral("INN"));
    // Only a new firm, or one whose ИНН changed, is checked.
    if (fdsFirm->state() != Db::DataSetState::Insert && !fdsFirm->isFieldModified(inn))
        return true;
    const QVariant value = fdsFirm->value(QStringLiteral("INN"));
    if (value.isNull())
        return true;
    Db::Query query(database(), transaction());
    // "is distinct from" also matches against a new row whose ID is still null.
    query.setSql(QStringLiteral(
        "select first 1 id, name from firm where inn = ? and id is distinct from ?"));
    query.setParameters({value, fdsFirm->value(QStringLiteral("ID"))});
    query.execute();
    if (!query.next())
        return true;
    const QString text = Texts::sameInn().arg(value.toString(), query.value(1).toString(),
                                              query.value(0).toString());
    query.close();
    // The user may keep the duplicate ИНН; saying no cancels the post.
    return Framework::askConfirmation(this, text);
}

// A decision without its protocol kind or its decision would be refused by the database's
// keys with a raw text; the user is asked for them by name first.
bool TfrmFirm::askKindAndDecision()
{
    const QVariant kind = fdsPI->value(QStringLiteral("KIND"));
    const QVariant decision = fdsPI->value(QStringLiteral("DECISION_ID"));
    // A kind of -1 or a decision of -2 counts as not chosen, the same as null.
    return !kind.isNull() && kind.toInt() != -1 && !decision.isNull() && decision.toInt() != -2;
}

void TfrmFirm::closeEvent(QCloseEvent *event)
{
    TnxChildForm::closeEvent(event);
    // The geometry is stored only when the window really closes.
    if (event->isAccepted())
        storeWindowProperties(this, windowSection);
}

} // namespace Firms
