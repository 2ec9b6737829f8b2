// «Взносы по месяцам» (the demo cross table) for one year of the benchmark register, prepared
// and written to PDF in this process, against its floor: the raw client API reading the
// template's grouped statement to its end plus QPdfWriter writing the same cells (a firm's
// title, its months and its total on a line) as plain text on as many pages. Uses the
// database of bench_firm_register (made here when it is missing).

#include "BenchSupport.h"
#include "RawRegisterFetch.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/TemplateReader.h"
#include "reports/ReportFunctions.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// The floor of writing: each line of cells as one line of text, `linesPerPage` to a page.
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
    const qreal lineHeight = writer.height() / qreal(linesPerPage + 2);
    for (qsizetype i = 0; i < lines.size(); i += linesPerPage) {
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(0, lineHeight), QStringLiteral("Организация  январь ... декабрь  Итого"));
        for (int l = 0; l < linesPerPage && i + l < lines.size(); ++l)
            painter.drawText(QPointF(0, lineHeight * (l + 2)), lines.at(i + l));
    }
    painter.end();
    return elapsedMs(timer);
}

} // namespace

int main(int argc, char *argv[])
{
    preferOffscreen();
    QGuiApplication app(argc, argv);
    Reports::registerReportFunctions();
    qputenv("ISC_USER", "SYSDBA");
    return runOnBenchDatabase(app.arguments(), [](Db::Database &database, const QString &path) {
        const QByteArray source =
            readFile(QStringLiteral(VIRDA_SOURCE_DIR "/schema/reports/dues-by-month.fr3"));
        const Rpt::ReportTemplate reportTemplate = Rpt::TemplateReader::read(source);
        const int year = database.queryValue(QStringLiteral(
            "select first 1 extract(year from PAYDATE) from PAY where KIND = 'членские'"
            " and COST > 0 group by 1 order by count(*) desc")).toInt();
        QString sql = reportTemplate.dataSets.first().sql;
        sql.replace(QStringLiteral(":Год"), QString::number(year));
        QTemporaryDir work;

        // ours: prepared and written as the preview's "Экспорт в PDF" does
        Rpt::Report report;
        report.setDatabase(&database);
        report.loadFromBytes(source);
        report.setVariable(QStringLiteral("Год"), QString::number(year));
        QElapsedTimer timer;
        timer.start();
        report.prepare();
        const double prepared = elapsedMs(timer);
        report.exportToPdf(work.filePath(QStringLiteral("dues.pdf")));
        const double ours = elapsedMs(timer);
        const int pages = report.pageCount();

        // the floor: the grouped statement read raw, its cells written as lines
        FetchTiming fetched;
        {
            RawRegisterFetch raw(path.toUtf8());
            fetched = raw.run(sql.toUtf8(), QByteArray());
        }
        QList<QString> lines;
        {
            Db::Transaction transaction(database);
            Db::Query query(transaction);
            query.setSql(sql);
            query.execute();
            QVariant firm;
            QStringList cells;
            while (query.next()) {
                if (query.value(0) != firm && !cells.isEmpty()) {
                    lines.append(cells.join(QStringLiteral("  ")));
                    cells.clear();
                }
                firm = query.value(0);
                if (cells.isEmpty())
                    cells.append(query.value(1).toString());
                cells.append(query.value(4).toString());
            }
            if (!cells.isEmpty())
                lines.append(cells.join(QStringLiteral("  ")));
        }
        const int linesPerPage = int((lines.size() + pages - 1) / qMax(1, pages));
        const double written = writePlainPdf(work.filePath(QStringLiteral("plain.pdf")),
                                             reportTemplate.page, lines, linesPerPage);
        const double floor = fetched.totalMs + written;
        out() << QStringLiteral("«Взносы по месяцам» %1: %2 grouped rows, %3 firms, %4 pages; "
                                "ours %5 ms (prepare %6 ms); floor %7 ms (raw fetch %8 ms + "
                                "plain QPdfWriter %9 ms); ratio %10\n")
                     .arg(year)
                     .arg(fetched.rows)
                     .arg(lines.size())
                     .arg(pages)
                     .arg(ours, 0, 'f', 0)
                     .arg(prepared, 0, 'f', 0)
                     .arg(floor, 0, 'f', 0)
                     .arg(fetched.totalMs, 0, 'f', 0)
                     .arg(written, 0, 'f', 0)
                     .arg(ours / floor, 0, 'f', 2);
        out().flush();
        return 0;
    });
}
