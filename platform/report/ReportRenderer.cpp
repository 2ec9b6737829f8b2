/*
 * Turns a template into prepared pages. renderPages() runs the script and variables, opens the
 * datasets in one database transaction, then walks the template's bands in order. Each master band
 * prints its rows with group headers, footers and nested detail bands; each cross-tab band prints
 * its table pieces; a summary band closes the report. Every band is filled in by the script
 * engine, measured, and given to the PageComposer, which breaks pages or splits the band into
 * pieces as needed, while beginPage() and endPage() add the title, header and footer. Finished
 * pages go to the pageMade writer as they end, or all at the end when a mark standing for the page
 * count must first be replaced.
 */
#include "ReportRenderer.h"

#include "BandPattern.h"
#include "CrossTable.h"
#include "CrossTableLayout.h"
#include "DataSource.h"
#include "FunctionRegistry.h"
#include "Interruption.h"
#include "PageComposer.h"
#include "ReportError.h"
#include "ReportTexts.h"
#include "ScriptEngine.h"
#include "ValueText.h"

#include "platform/db/Error.h"
#include "platform/db/Transaction.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace Rpt {

namespace {

// Stands for the page count until every page is known; private-use characters survive
// HTML escaping and never come from data.
const QString totalPagesMark = QStringLiteral("\uE000TotalPages\uE000");
const QString pageName = QStringLiteral("Page");
const QString totalPagesName = QStringLiteral("TotalPages");

QString displayName(const Band &band)
{
    return band.name.isEmpty() ? bandTypeName(band.type) : band.name;
}

// A page can be written as soon as it is made unless something on it may print the page
// count, which is known only at the end.
bool mentionsPageCount(const ReportTemplate &reportTemplate)
{
    // Any text containing the name counts, which at worst holds the pages back until the end.
    if (reportTemplate.script.contains(totalPagesName))
        return true;
    for (const Variable &variable : reportTemplate.variables) {
        if (variable.expression.contains(totalPagesName))
            return true;
    }
    return std::any_of(reportTemplate.bands.cbegin(), reportTemplate.bands.cend(),
                       [](const Band &band) { return band.text.contains(totalPagesName)
                                                     || band.condition.contains(totalPagesName); });
}

QString htmlText(const QString &text)
{
    // Escaping first keeps a value from being read as markup; the line breaks added afterwards are
    // real tags.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return html;
}

} // namespace

ReportRenderer::ReportRenderer(const ReportTemplate &reportTemplate, Db::Database *database,
                               const FunctionRegistry &functions, const PrepareControl &control)
    : m_template(reportTemplate)
    , m_database(database)
    , m_functions(functions)
    , m_control(control)
{
}

ReportRenderer::~ReportRenderer() = default;

PreparedReport ReportRenderer::render()
{
    try {
        renderPages();
    } catch (...) {
        // the transaction rolls back where its connection lives
        onDatabase([this] { m_transaction.reset(); });
        throw;
    }
    // On success the transaction is also released on its connection's thread, after the commit
    // made in renderPages().
    onDatabase([this] { m_transaction.reset(); });
    // m_result is moved out, so a renderer gives its pages only once.
    return std::move(m_result);
}

void ReportRenderer::renderPages()
{
    // Checked before validation, so an interruption made in advance ends the run before any work
    // is done.
    checkInterruption();
    m_template.validate();
    m_result = PreparedReport();
    m_result.page = m_template.page;
    m_width = m_result.contentSize().width();
    // The composer holds a reference to m_result, which was reset just above.
    m_pages = std::make_unique<PageComposer>(m_result);
    m_usesPageCount = mentionsPageCount(m_template);
    // The engine and the datasets must exist before the first page, whose title and header
    // evaluate expressions.
    setUp();
    // Set before the first page, so even the first page's body leaves room for the footer.
    m_pages->setFooterReserve(footerReserve());
    beginPage();
    // Only master and cross-tab bands are driven from here. Group, detail, title, header and
    // footer bands are printed from printMaster(), beginPage() and endPage().
    for (qsizetype i = 0; i < m_template.bands.size(); ++i) {
        if (m_template.bands.at(i).type == BandType::MasterData)
            printMaster(i);
        else if (m_template.bands.at(i).type == BandType::CrossTab)
            printCrossTab(m_template.bands.at(i));
    }
    if (const Band *summary = m_template.findBand(BandType::Summary))
        printBand(*summary, m_reportTotals);
    endPage();
    // Commits on the connection's thread; a failed commit becomes a ReportError and no pages are
    // returned.
    finishTransaction();
    // The count is known only now; a page without the mark is left unchanged.
    resolveTotalPages();
    // With the page count in use, endPage() handed nothing over, so each page goes to the writer
    // now, in order.
    if (m_usesPageCount) {
        for (int page = 0; page < m_result.pages.size(); ++page)
            handOver(page);
    }
}

// Hands a finished page to the writer, if any, and lets go of its layout.
void ReportRenderer::handOver(int page)
{
    if (m_control.pageMade) {
        m_control.pageMade(m_result, page);
        // The page stays as an empty entry, so the page count and the later indexes still hold.
        if (!m_control.keepPages)
            m_result.pages[page].bands.clear();
    }
    // Documents are dropped either way; laidOutPage() rebuilds them from the HTML when the page is
    // shown or written.
    for (PlacedBand &band : m_result.pages[page].bands)
        band.document.reset();
}

void ReportRenderer::checkInterruption() const
{
    if (m_control.interruption)
        m_control.interruption->check();
}

void ReportRenderer::onDatabase(const std::function<void()> &call)
{
    // Without databaseCall, the call runs right here on the preparing thread.
    if (m_control.databaseCall)
        m_control.databaseCall(call);
    else
        call();
}

void ReportRenderer::setUp()
{
    m_engine = std::make_unique<ScriptEngine>(m_functions, m_control.interruption);
    m_engine->runScript(m_template.script, m_template.scriptLine);
    for (const Variable &variable : m_template.variables)
        m_variables.insert(variable.name.toUpper(),
                           m_engine->defineVariable(variable.name, variable.expression));
    // TotalPages evaluates to the mark until resolveTotalPages() puts in the count.
    m_engine->setGlobal(totalPagesName, totalPagesMark);
    openDataSets();
}

void ReportRenderer::openDataSets()
{
    for (const DataSetDefinition &definition : m_template.dataSets) {
        m_sources.push_back(std::make_unique<DataSource>(definition));
        // Keyed upper-cased, so bands and master names refer to datasets without regard to case.
        m_sourceByName.insert(definition.name.toUpper(), m_sources.back().get());
    }
    m_engine->setDataSources(m_sourceByName);
    if (m_sources.empty())
        return;
    // A database is required only when the template has datasets.
    if (!m_database)
        throw ReportError(Texts::noDatabase());
    onDatabase([this] {
        try {
            // Created and started on the connection's thread; a Db::Error becomes a ReportError
            // carrying the database's text.
            m_transaction = std::make_unique<Db::Transaction>(*m_database);
            m_transaction->start();
        } catch (const Db::Error &error) {
            throw ReportError(error.userText());
        }
    });
    for (const auto &source : m_sources) {
        // Only datasets without a master open now. A dataset with a master opens again for each
        // master row, since its parameters come from that row.
        if (source->definition().master.isEmpty())
            openSource(*source);
    }
}

void ReportRenderer::finishTransaction()
{
    onDatabase([this] {
        try {
            // With no datasets no transaction exists, so nothing is committed.
            if (m_transaction && m_transaction->isActive())
                m_transaction->commit();
        } catch (const Db::Error &error) {
            throw ReportError(error.userText());
        }
    });
}

void ReportRenderer::openSource(DataSource &source)
{
    checkInterruption();
    onDatabase([&] {
        // Parameters are resolved as the source opens, from the master's current row.
        source.open(*m_transaction,
                    [&](const QString &name) { return parameterValue(source, name); });
    });
    m_engine->publishRow(source);
}

QVariant ReportRenderer::parameterValue(const DataSource &source, const QString &name) const
{
    const QString &master = source.definition().master;
    // A parameter named like a field of the master dataset takes that field's current value.
    // Otherwise it takes the variable of that name, or an empty QVariant when there is none.
    if (const DataSource *owner = m_sourceByName.value(master.toUpper())) {
        const int field = owner->fieldIndex(name);
        if (field >= 0)
            return owner->value(field);
    }
    return m_variables.value(name.toUpper());
}

void ReportRenderer::printMaster(qsizetype index)
{
    const Band &band = m_template.bands.at(index);
    DataSource &source = *m_sourceByName.value(band.dataSet.toUpper());
    // A master band whose dataset has a master of its own reopens it here with that master's
    // current values.
    if (!source.definition().master.isEmpty())
        openSource(source);
    std::vector<GroupLevel> groups = groupsOf(index);
    // closeFrom is the outermost group level that changes after the current row; levels from it
    // inward are closed, then reopened for the next row.
    qsizetype closeFrom = 0;
    for (int row = 0; row < source.rowCount(); ++row) {
        moveTo(source, row);
        // On the first row changedLevel() only records each group's value. Its result is not
        // needed, because closeFrom is 0 and every level opens.
        if (row == 0)
            changedLevel(groups);
        openGroups(groups, closeFrom);
        printBand(band, m_reportTotals);
        countRow(source);
        printDetails(source.name());
        // Reset so that after the last row every level closes.
        closeFrom = 0;
        // Looks ahead: the next row is made current to evaluate the group conditions, then this
        // row is restored so the footers show its values. Example with group values A, A, B: after
        // row 0 nothing changes and no footer prints; after row 1 level 0 changes, so its footer
        // prints and row 2 opens its header again.
        if (row + 1 < source.rowCount()) {
            moveTo(source, row + 1);
            closeFrom = changedLevel(groups);
            moveTo(source, row);
        }
        closeGroups(groups, closeFrom);
    }
}

std::vector<ReportRenderer::GroupLevel> ReportRenderer::groupsOf(qsizetype masterIndex) const
{
    std::vector<GroupLevel> groups;
    // Group headers are the bands directly above the master, back to the previous master band;
    // inserting at the front keeps them outermost first.
    for (qsizetype i = masterIndex - 1; i >= 0; --i) {
        const Band &band = m_template.bands.at(i);
        if (band.type == BandType::MasterData)
            break;
        if (band.type == BandType::GroupHeader)
            groups.insert(groups.begin(), GroupLevel{&band, nullptr, QString(), Totals()});
    }
    for (const Band &band : m_template.bands) {
        for (GroupLevel &level : groups) {
            // A footer is matched to its header by group name, anywhere in the template.
            if (band.type == BandType::GroupFooter && band.group == level.header->name)
                level.footer = &band;
        }
    }
    return groups;
}

void ReportRenderer::moveTo(DataSource &source, int row)
{
    checkInterruption();
    source.setCurrentRow(row);
    m_engine->publishRow(source);
}

// Evaluates every group condition on the current row and returns the outermost level whose
// value changed (the number of levels when none did).
qsizetype ReportRenderer::changedLevel(std::vector<GroupLevel> &groups)
{
    qsizetype changed = qsizetype(groups.size());
    for (qsizetype i = 0; i < qsizetype(groups.size()); ++i) {
        GroupLevel &level = groups[size_t(i)];
        // "%1" is passed as the last argument, so the context text keeps a placeholder for the
        // engine to fill.
        const QString context = Texts::expressionError().arg(
            level.header->condition, displayName(*level.header),
            QString::number(level.header->line), QStringLiteral("%1"));
        const QString value = ValueText::format(
            m_engine->evaluate(level.header->condition, context, level.header->line));
        // Every level is still evaluated and stored after the first change, so each value is
        // current for the next comparison.
        if (value != level.value && changed == qsizetype(groups.size()))
            changed = i;
        level.value = value;
    }
    return changed;
}

void ReportRenderer::openGroups(std::vector<GroupLevel> &groups, qsizetype from)
{
    for (qsizetype i = from; i < qsizetype(groups.size()); ++i) {
        GroupLevel &level = groups[size_t(i)];
        // A reopened level starts its totals from zero.
        level.totals.clear();
        printBand(*level.header, m_reportTotals);
        // Pointers into groups stay valid because printMaster() does not resize the vector while
        // its levels are open.
        m_openGroups.push_back(&level);
    }
}

void ReportRenderer::closeGroups(std::vector<GroupLevel> &groups, qsizetype from)
{
    // Inner levels close first, the reverse of the order they opened in, and each footer prints
    // with its own level's totals.
    for (qsizetype i = qsizetype(groups.size()) - 1; i >= from; --i) {
        GroupLevel &level = groups[size_t(i)];
        if (level.footer)
            printBand(*level.footer, level.totals);
        // Pops in step with the pushes of openGroups(), innermost on top.
        m_openGroups.pop_back();
    }
}

void ReportRenderer::printDetails(const QString &masterDataSet)
{
    for (const Band &band : m_template.bands) {
        if (band.type != BandType::DetailData)
            continue;
        DataSource &source = *m_sourceByName.value(band.dataSet.toUpper());
        // Prints only detail bands whose dataset's master is the given dataset, matched without
        // regard to case; the recursion below prints details of details under each of their rows.
        if (source.definition().master.compare(masterDataSet, Qt::CaseInsensitive) != 0)
            continue;
        // Opened again for each master row, with that row's parameters.
        openSource(source);
        for (int row = 0; row < source.rowCount(); ++row) {
            moveTo(source, row);
            printBand(band, m_reportTotals);
            countRow(source);
            printDetails(source.name());
        }
    }
}

// The band's text above the table, then the table's pieces: each part of its columns from the
// top of a page, the rows going on over as many pages as they need.
void ReportRenderer::printCrossTab(const Band &band)
{
    DataSource &source = *m_sourceByName.value(band.dataSet.toUpper());
    if (!source.definition().master.isEmpty())
        openSource(source);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>|&nbsp;"));
    // A text of only tags and non-breaking spaces is skipped, so an empty band above the table
    // takes no room.
    if (!QString(band.text).remove(tags).trimmed().isEmpty())
        printBand(band, m_reportTotals);
    checkInterruption();
    const CrossTable table = CrossTable::build(source, band.crossTab, displayName(band));
    const CrossTableLayout layout(table, m_result.page, m_width);
    for (int part = 0; part < layout.partCount(); ++part) {
        // Each column part after the first starts a new page unless the body is still empty.
        if (part > 0 && !m_pages->isBodyEmpty()) {
            endPage();
            beginPage();
        }
        for (int row = 0;;) {
            checkInterruption();
            int next = row;
            std::shared_ptr<const TablePiece> piece
                = layout.piece(part, row, m_pages->room(), m_pages->isBodyEmpty(), &next);
            // A null piece means not one row fits the room left: a new page starts and the same
            // row is tried again.
            if (!piece) {
                endPage();
                beginPage();
                continue;
            }
            PlacedBand placed;
            placed.bandName = band.name;
            placed.type = band.type;
            placed.html = piece->html();
            placed.height = piece->height();
            placed.table = std::move(piece);
            m_pages->add(std::move(placed));
            // next is the first row not yet printed; the part continues from it until the last
            // body row is placed.
            row = next;
            if (row >= layout.bodyRowCount())
                break;
        }
    }
}

void ReportRenderer::countRow(const DataSource &source)
{
    m_reportTotals.add(source);
    // Each row counts toward the report, the current page and every open group level.
    m_pageTotals.add(source);
    for (GroupLevel *level : m_openGroups)
        level->totals.add(source);
}

void ReportRenderer::printBand(const Band &band, const Totals &totals)
{
    checkInterruption();
    PlacedBand placed = makeBand(band, totals);
    const bool breakNow = band.startNewPage || !m_pages->fits(placed.height);
    // startNewPage or a band that does not fit breaks the page, but never on an empty body: there
    // the band stays on this page and is split if it is too tall.
    if (breakNow && !m_pages->isBodyEmpty()) {
        endPage();
        beginPage();
        // Made again because the band's expressions may print Page.
        placed = makeBand(band, totals); // the page number changed
    }
    placeInPieces(std::move(placed));
}

// A band taller than the room left goes on in pieces over the following pages.
void ReportRenderer::placeInPieces(PlacedBand placed)
{
    // A pattern band has no document to cut. When it must be split it becomes an ordinary document
    // band, and its height is measured again from that document.
    if (placed.pattern && placed.height > m_pages->room() && m_pages->room() >= 1) {
        // pieces are cut from the band's document
        placed.pattern.reset();
        placed.cells.clear();
        placed.document = PreparedReport::createDocument(placed.html, m_result.page, m_width);
        placed.height = placed.document->size().height();
    }
    const qreal total = placed.height;
    // Splitting stops when less than a pixel of room is left, so a full page cannot loop forever;
    // the rest is then added as it is.
    while (placed.height > m_pages->room() && m_pages->room() >= 1) {
        qreal cut = PageComposer::breakPosition(*placed.document, placed.offset,
                                                placed.offset + m_pages->room());
        // A cut less than a pixel below the offset would give an empty piece and no progress.
        // Example: offset 400 and the best clean cut at 400.5 becomes 400 plus the room.
        if (cut < placed.offset + 1) // a line taller than the room: cut through it
            cut = placed.offset + m_pages->room();
        // Each piece is a copy sharing the same document and shows cut minus offset pixels,
        // starting at offset.
        PlacedBand piece = placed;
        piece.height = cut - placed.offset;
        m_pages->add(std::move(piece));
        endPage();
        beginPage();
        placed.offset = cut;
        // Example: total 900 with 300 pixels of room on each page: pieces of 300 and 300, then the
        // last 300 are placed after the loop.
        placed.height = total - cut;
        placed.continued = true;
    }
    m_pages->add(std::move(placed));
}

PlacedBand ReportRenderer::makeBand(const Band &band, const Totals &totals)
{
    // Set before filling in, so aggregate expressions read the totals passed in for the group,
    // page or report.
    m_engine->setTotals(&totals);
    PlacedBand placed;
    placed.bandName = band.name;
    placed.type = band.type;
    const Parsed &parsed = parsedBand(band);
    QStringList values;
    placed.html = fillIn(band, parsed.segments, parsed.pattern ? &values : nullptr);
    if (parsed.pattern) {
        // The pattern path is taken only when the values yield cell texts and a height; otherwise
        // the band gets a full document.
        if (std::optional<QStringList> cells = parsed.pattern->cellTexts(values)) {
            if (const std::optional<qreal> height = parsed.pattern->height(*cells)) {
                placed.pattern = parsed.pattern;
                placed.cells = std::move(*cells);
                placed.height = *height;
                return placed;
            }
        }
    }
    // Laid out now on the preparing thread; endPage() or handOver() releases the document.
    placed.document = PreparedReport::createDocument(placed.html, m_result.page, m_width);
    placed.height = placed.document->size().height();
    return placed;
}

// A band's text split into placeholders once, and the pattern of a band that prints
// many times (a report's title and summary print once: learning them would cost more).
const ReportRenderer::Parsed &ReportRenderer::parsedBand(const Band &band)
{
    // Keyed by the band's address, so each band is parsed once per render.
    auto it = m_parsed.find(&band);
    if (it == m_parsed.end()) {
        Parsed parsed;
        parsed.segments = BandText::parse(band.text, displayName(band), band.line);
        // Title, summary and cross-tab bands get no pattern and always print from a document.
        if (band.type != BandType::ReportTitle && band.type != BandType::Summary
            && band.type != BandType::CrossTab)
            parsed.pattern = BandPattern::create(parsed.segments, m_result.page, m_width);
        it = m_parsed.insert(&band, std::move(parsed));
    }
    return *it;
}

// The band's HTML with its placeholders' values; `values` takes them as printed text.
QString ReportRenderer::fillIn(const Band &band, const QList<BandText::Segment> &segments,
                               QStringList *values)
{
    QString html;
    for (const BandText::Segment &segment : segments) {
        if (!segment.isExpression) {
            html += segment.text;
            continue;
        }
        const QString context = Texts::expressionError().arg(
            segment.text, displayName(band), QString::number(segment.line), QStringLiteral("%1"));
        const QVariant value = m_engine->evaluate(segment.text, context, segment.line);
        const QString text = ValueText::format(value, segment.format);
        html += htmlText(text);
        // values receives the printed text, unescaped, for the pattern's cells.
        if (values)
            values->append(text);
    }
    return html;
}

void ReportRenderer::beginPage()
{
    m_pages->newPage();
    // Set right after the page is added, so title and header expressions see the new number,
    // counting from 1.
    m_engine->setGlobal(pageName, m_pages->pageNumber());
    const Band *title = m_template.findBand(BandType::ReportTitle);
    std::optional<PlacedBand> tallTitle;
    // The title prints only on the first page, above the header when it fits.
    if (title && m_pages->pageNumber() == 1) {
        PlacedBand placed = makeBand(*title, m_reportTotals);
        if (m_pages->fits(placed.height))
            m_pages->add(std::move(placed));
        else // the page header goes first, the title's pieces follow it on every page
            tallTitle = std::move(placed);
    }
    if (const Band *header = m_template.findBand(BandType::PageHeader))
        m_pages->add(makeBand(*header, m_pageTotals));
    // The body starts below the header. A tall title's pieces count as body, so a page holding
    // only them is not empty.
    m_pages->markBodyStart();
    if (tallTitle)
        placeInPieces(std::move(*tallTitle));
}

void ReportRenderer::endPage()
{
    if (const Band *footer = m_template.findBand(BandType::PageFooter))
        m_pages->addAtBottom(makeBand(*footer, m_pageTotals));
    m_pageTotals.clear();
    const int page = int(m_result.pages.size()) - 1;
    // With the page count in use, the page's documents are freed now and the page waits for
    // handOver() at the end; otherwise it is handed over at once.
    if (m_usesPageCount) {
        for (PlacedBand &band : m_result.pages[page].bands)
            band.document.reset();
    } else {
        handOver(page);
    }
    if (m_control.pageFinished)
        m_control.pageFinished(int(m_result.pages.size()));
}

// The footer's height with every placeholder showing a short number.
qreal ReportRenderer::footerReserve()
{
    const Band *footer = m_template.findBand(BandType::PageFooter);
    if (!footer)
        return 0;
    const QString html = BandText::joined(parsedBand(*footer).segments,
                                          [](int) { return QStringLiteral("00"); });
    return PreparedReport::createDocument(html, m_result.page, m_width)->size().height();
}

void ReportRenderer::resolveTotalPages()
{
    const QString count = QString::number(m_result.pages.size());
    for (PreparedPage &page : m_result.pages) {
        for (PlacedBand &band : page.bands) {
            // Only bands whose HTML holds the mark change. Pattern cells are updated too, since a
            // pattern band is painted from them.
            if (!band.html.contains(totalPagesMark))
                continue;
            band.html.replace(totalPagesMark, count);
            band.cells.replaceInStrings(totalPagesMark, count);
        }
    }
}

} // namespace Rpt
