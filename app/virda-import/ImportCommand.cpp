/*
 * Imports one year's payments from a bank statement file or from the accounting service's OData
 * interface into the register database. parse checks the arguments, and readerFor builds the
 * reader from the program settings and a password. run then connects, runs Firms::PaymentImport
 * and prints each log line with one shared time stamp, followed by the summary. Every failure
 * becomes one err line and an ExitCode. login and the reading flag carry what run needs to choose
 * between forgetting a password, a reading failure and a database failure.
 */
#include "ImportCommand.h"

#include "app/BatchConnection.h"

#include "firms/AccountingPassword.h"
#include "firms/FirmTexts.h"
#include "firms/PaymentImport.h"
#include "platform/accounting/BankExchangeReader.h"
#include "platform/accounting/ODataReader.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/SettingsStore.h"
#include "platform/ui/UserError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

#include <memory>

namespace ImportCli {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ImportCli", text);
}

struct Failure
{
    ExitCode code;
    QString text;
};

struct Options
{
    // parse overwrites this in every accepted run; an absent or unknown --source is refused.
    Firms::PaymentSource source = Firms::PaymentSource::Accounting8;
    int year = 0;
    QString file;
    QString database;
};

Options parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption source(QStringLiteral("source"), tr("Откуда: 1c8 или bank."),
                                    QStringLiteral("1c8|bank"));
    const QCommandLineOption year(QStringLiteral("year"), tr("Учетный год."), QStringLiteral("Y"));
    const QCommandLineOption file(QStringLiteral("file"), tr("Файл выписки банка."),
                                  QStringLiteral("F"));
    const QCommandLineOption database(QStringLiteral("database"),
                                      tr("База данных вместо настроек программы."),
                                      QStringLiteral("D"));
    parser.addOptions({source, year, file, database});
    if (!parser.parse(arguments))
        throw Failure{BadArguments, parser.errorText()};
    if (!parser.positionalArguments().isEmpty())
        throw Failure{BadArguments, tr("Лишние аргументы: %1")
                                        .arg(parser.positionalArguments().join(QLatin1Char(' ')))};
    Options options;
    const QString kind = parser.value(source);
    if (kind == QLatin1String("1c8"))
        options.source = Firms::PaymentSource::Accounting8;
    else if (kind == QLatin1String("bank"))
        options.source = Firms::PaymentSource::BankStatement;
    else
        throw Failure{BadArguments, tr("Укажите --source 1c8 или --source bank")};
    bool number = false;
    options.year = parser.value(year).toInt(&number);
    // toInt fails on empty or non-numeric text. For example, 1999, a year later than the current
    // one, or "abc" are all refused.
    if (!number || options.year < 2000 || options.year > QDate::currentDate().year())
        throw Failure{BadArguments, tr("Укажите --year от 2000 до текущего года")};
    options.file = parser.value(file);
    // Only a bank statement needs a file; with 1c8 a given --file is ignored.
    if (options.source == Firms::PaymentSource::BankStatement && options.file.isEmpty())
        throw Failure{BadArguments, tr("Для выписки банка укажите --file")};
    options.database = parser.value(database);
    return options;
}

// The service and user of the 1C password, so that a password 1C refuses is forgotten.
struct Login
{
    QString service;
    QString user;
};

// Throws Failure with SourceMissing for each missing input, so the caller never gets a null
// reader.
std::unique_ptr<Accounting::PaymentReader> readerFor(const Options &options, Login &login)
{
    const Ui::SettingsStore store = Ui::SettingsStore::program();
    const QString section = Firms::Texts::importCategory();
    if (options.source == Firms::PaymentSource::BankStatement) {
        // This is checked before any database connection, so a missing file exits with code 2
        // without touching the database.
        if (!QFileInfo(options.file).isFile())
            throw Failure{SourceMissing, tr("Нет файла %1").arg(options.file)};
        return std::make_unique<Accounting::BankExchangeReader>(
            options.file, store.readString(section, Firms::Texts::ownAccountSetting(), QString()));
    }
    Accounting::ODataSettings settings;
    settings.serviceUrl =
        QUrl(store.readString(section, Firms::Texts::odataAddressSetting(), QString()));
    settings.user = store.readString(section, Firms::Texts::odataUserSetting(), QString());
    // A missing or malformed address stops here, before any password is sought.
    if (settings.serviceUrl.isEmpty() || !settings.serviceUrl.isValid())
        throw Failure{SourceMissing, Firms::Texts::noOdataAddress()};
    // a nightly job has no one to ask: the secret store, else the environment
    Firms::AccountingPassword::setAsker([](QWidget *, const QString &) -> std::optional<QString> {
        if (!qEnvironmentVariableIsSet("VIRDA_1C_PASSWORD"))
            return std::nullopt;
        return qEnvironmentVariable("VIRDA_1C_PASSWORD");
    });
    const std::optional<QString> password = Firms::AccountingPassword::obtain(
        nullptr, settings.serviceUrl.toString(QUrl::RemoveUserInfo), settings.user);
    if (!password)
        throw Failure{SourceMissing, tr("Нет пароля 1С: ни в хранилище паролей, ни в "
                                        "VIRDA_1C_PASSWORD")};
    settings.password = *password;
    // Recorded only on this path and only once a password exists, so after a bank-statement read
    // login.service stays empty and nothing is forgotten.
    login = Login{settings.serviceUrl.toString(QUrl::RemoveUserInfo), settings.user};
    return std::make_unique<Accounting::ODataReader>(settings);
}

} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Login login;
    bool reading = true; // a failure that is neither the source's nor the database's own
    try {
        const Options options = parse(arguments);
        const std::unique_ptr<Accounting::PaymentReader> reader = readerFor(options, login);
        const std::unique_ptr<Db::Database> database = App::connectForBatch(options.database);
        // From here on an unclassified exception counts as a database failure. Before this line it
        // counts as a reading failure, for example when it comes from building the reader.
        reading = false;
        const Firms::ImportResult result =
            Firms::PaymentImport(*database, options.source, options.year).run(*reader);
        // One stamp, taken after the import, is put on every log line.
        const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        for (const QString &line : result.log)
            out << stamp << QLatin1Char(' ') << line << QLatin1Char('\n');
        out << result.summary() << QLatin1Char('\n');
        out.flush();
        return Done;
    } catch (const Failure &failure) {
        err << failure.text << QLatin1Char('\n');
        return failure.code;
    } catch (const Accounting::ReadError &error) {
        // asked again next time, as the window does
        if (error.isLoginRefused() && !login.service.isEmpty())
            Firms::AccountingPassword::forget(login.service, login.user);
        err << error.text() << QLatin1Char('\n');
        return ReadingFailed;
    } catch (const Db::Error &error) {
        err << error.userText() << QLatin1Char('\n');
        return DatabaseFailed;
    } catch (const Ui::UserError &error) {
        err << tr("Импорт не выполнен: %1").arg(error.text()) << QLatin1Char('\n');
        return reading ? ReadingFailed : DatabaseFailed;
    } catch (const std::exception &error) {
        err << tr("Импорт не выполнен: %1").arg(QString::fromLocal8Bit(error.what()))
            << QLatin1Char('\n');
        return reading ? ReadingFailed : DatabaseFailed;
    } catch (...) {
        err << tr("Импорт не выполнен: неизвестная ошибка") << QLatin1Char('\n');
        return reading ? ReadingFailed : DatabaseFailed;
    }
}

} // namespace ImportCli
