// The member register (the demo template) printed to PDF over the benchmark register, as
// `virda-report` does it, against its floor: the raw client API reading the template's
// statement to its end plus QPdfWriter writing the same rows as plain lines of text on as
// many pages. Also: the time and peak memory of half the rows against all of them (printing
// must grow no more than linearly, its memory not at all), and where the time goes in one
// process (preparing the pages, writing the file). Uses the database of bench_firm_register
// (made here when it is missing).

#include "BenchSupport.h"
#include "RawRegisterFetch.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/TemplateReader.h"
#include "reports/ReportFunctions.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

// Half of the register's active members, for the growth figure.
constexpr qint64 kHalfRows = 5000;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// The member register's template reading at most `rows` rows (all when 0).
QByteArray limitedTemplate(const QByteArray &source, qint64 rows)
{
    if (rows <= 0)
        return source;
    QByteArray limited = source;
    limited.replace("select m.RN,", "select first " + QByteArray::number(rows) + " m.RN,");
    return limited;
}

// The floor of writing: every row's text as one line, `linesPerPage` lines on a page, a
// heading and a page number on each, with the template's page and font.
double writePlainPdf(const QString &fileName, const Rpt::PageSetup &page,
                     const QList<QString> &lines, int linesPerPage)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(fileName);
    writer.setPageLayout(page.pageLayout());
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(page.fontSize);
    painter.setFont(font);
    const qreal lineHeight = writer.height() / qreal(linesPerPage + 3);
    int pageNumber = 1;
    for (qsizetype i = 0; i < lines.size(); i += linesPerPage) {
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(0, lineHeight), QStringLiteral(
            "№ п/п  Рег. №  Наименование организации  ИНН  Сальдо по членским взносам, руб."));
        for (int l = 0; l < linesPerPage && i + l < lines.size(); ++l)
            painter.drawText(QPointF(0, lineHeight * (l + 2)), lines.at(i + l));
        painter.drawText(QPointF(writer.width() / 2, lineHeight * (linesPerPage + 2.5)),
                         QStringLiteral("Страница %1").arg(pageNumber++));
    }
    painter.end();
    return elapsedMs(timer);
}

int pagesOf(const QString &pdf)
{
    // the page tree's count; QPdfWriter writes one /Count for its pages
    const QByteArray bytes = readFile(pdf);
    const qsizetype at = bytes.lastIndexOf("/Count ");
    return at < 0 ? 0 : bytes.mid(at + 7, 12).split('\n').first().split(' ').first().toInt();
}

} // namespace

int main(int argc, char *argv[])
{
    preferOffscreen();
    QGuiApplication app(argc, argv);
    Reports::registerReportFunctions();
    qputenv("ISC_USER", "SYSDBA");
    try {
        const QString path = ensureBenchDatabase(app.arguments().value(1, QStringLiteral("/tmp/virda-bench")));
        const QByteArray source =
            readFile(QStringLiteral(VIRDA_SOURCE_DIR "/schema/reports/member-register.fr3"));
        const Rpt::ReportTemplate reportTemplate = Rpt::TemplateReader::read(source);
        const QString sql = reportTemplate.dataSets.first().sql;
        QTemporaryDir work;

        // the program first, while this process holds no attachment: the embedded engine lets
        // one process at a time open the file
        struct Size
        {
            qint64 rows;
            ChildRun run;
            int pages = 0;
        };
        QList<Size> sizes{{kHalfRows, {}}, {0, {}}};
        for (Size &size : sizes) {
            const QString file = work.filePath(QStringLiteral("register-%1.fr3").arg(size.rows));
            QFile templateFile(file);
            if (!templateFile.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot write the template");
            templateFile.write(limitedTemplate(source, size.rows));
            templateFile.close();
            const QString pdf = work.filePath(QStringLiteral("register-%1.pdf").arg(size.rows));
            size.run = runProcess({QStringLiteral(VIRDA_REPORT_PROGRAM), QStringLiteral("--file"),
                                 file, QStringLiteral("--database"), path, QStringLiteral("--out"),
                                 pdf});
            if (size.run.exitCode != 0)
                throw std::runtime_error("virda-report failed");
            size.pages = pagesOf(pdf);
        }

        // raw: the statement read to its end, and its rows as lines of text
        FetchTiming fetched;
        {
            RawRegisterFetch raw(path.toUtf8());
            fetched = raw.run(sql.toUtf8(), QByteArray());
        }
        const std::unique_ptr<Db::Database> database = openBenchDatabase(path);
        QList<QString> lines;
        {
            Db::Transaction transaction(*database);
            Db::Query query(transaction);
            query.setSql(sql);
            query.execute();
            while (query.next()) {
                QStringList cells;
                for (int i = 0; i < query.columnCount(); ++i)
                    cells.append(query.value(i).toString());
                lines.append(cells.join(QStringLiteral("  ")));
            }
        }

        const Size &all = sizes.last();
        const Size &half = sizes.first();
        const int linesPerPage = int((lines.size() + all.pages - 1) / qMax(1, all.pages));
        const double written = writePlainPdf(work.filePath(QStringLiteral("plain.pdf")),
                                             reportTemplate.page, lines, linesPerPage);
        const double floor = fetched.totalMs + written;
        out() << QStringLiteral("member register to PDF: %1 rows, %2 pages; ours %3 ms, "
                                "peak %4 MB; floor %5 ms (raw fetch %6 ms + plain QPdfWriter %7 ms); "
                                "ratio %8\n")
                     .arg(fetched.rows)
                     .arg(all.pages)
                     .arg(all.run.ms, 0, 'f', 0)
                     .arg(all.run.peakKb / 1024)
                     .arg(floor, 0, 'f', 0)
                     .arg(fetched.totalMs, 0, 'f', 0)
                     .arg(written, 0, 'f', 0)
                     .arg(all.run.ms / floor, 0, 'f', 2);
        out() << QStringLiteral("growth: %1 rows (%2 pages) %3 ms, peak %4 MB; all rows: "
                                "time x%5 for rows x%6, memory x%7\n")
                     .arg(half.rows)
                     .arg(half.pages)
                     .arg(half.run.ms, 0, 'f', 0)
                     .arg(half.run.peakKb / 1024)
                     .arg(all.run.ms / half.run.ms, 0, 'f', 2)
                     .arg(double(fetched.rows) / double(half.rows), 0, 'f', 2)
                     .arg(double(all.run.peakKb) / double(half.run.peakKb), 0, 'f', 2);
        out().flush();

        // where the time goes, in this process
        Rpt::Report inProcess;
        inProcess.setDatabase(database.get());
        inProcess.loadFromBytes(source);
        QElapsedTimer timer;
        timer.start();
        inProcess.prepare();
        const double prepared = elapsedMs(timer);
        timer.restart();
        inProcess.exportToPdf(work.filePath(QStringLiteral("in-process.pdf")));
        out() << QStringLiteral("in one process: prepare %1 ms, write PDF %2 ms\n")
                     .arg(prepared, 0, 'f', 0)
                     .arg(elapsedMs(timer), 0, 'f', 0);
        return 0;
    } catch (const Db::Error &error) {
        out() << error.userText() << QLatin1Char('\n') << error.serverMessage() << QLatin1Char('\n');
    } catch (const std::exception &error) {
        out() << QString::fromUtf8(error.what()) << QLatin1Char('\n');
    }
    return 1;
}
