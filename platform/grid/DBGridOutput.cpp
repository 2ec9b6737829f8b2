// Column layout storage, export and printing of the grid.

#include "DBGrid.h"

#include "ColumnLayout.h"
#include "DataSetModel.h"
#include "GridHeader.h"
#include "GridTexts.h"
#include "GridView.h"

#include "platform/db/DataSet.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace Grid {

// Building and restoring change widths too and are not the user's. A drag on the titles
// and a fit-to-width header (on every resize of the window) change the layout pixel by
// pixel: those changes are announced once, when the drag ends or the grid is hidden.
void DBGrid::layoutEdited()
{
    if (m_restoringLayout || !isVisible())
        return;
    m_layoutPending = true;
    if (!m_header->isPressed() && !m_fitToWidth)
        announceLayout();
}

void DBGrid::announceLayout()
{
    if (!m_layoutPending)
        return;
    m_layoutPending = false;
    emit columnLayoutChanged();
}

void DBGrid::hideEvent(QHideEvent *event)
{
    announceLayout();
    QWidget::hideEvent(event);
}

QString DBGrid::saveColumnLayout() const
{
    QList<ColumnState> states;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        const bool hidden = m_header->isSectionHidden(logical);
        const int width = hidden ? m_model->column(logical).width : m_header->sectionSize(logical);
        states.append({m_model->column(logical).fieldName, width, !hidden});
    }
    return serializeColumnLayout(states);
}

void DBGrid::restoreColumnLayout(const QString &layout)
{
    const QList<ColumnState> states = parseColumnLayout(layout);
    QList<Column> list = m_model->columns();
    m_restoringLayout = true;
    int position = 0;
    for (const ColumnState &state : states) {
        const int column = columnIndex(state.field);
        if (column < 0)
            continue;
        list[column].visible = state.visible;
        list[column].width = state.width;
        m_header->moveSection(m_header->visualIndex(column), position++);
    }
    m_model->setColumns(list);
    applyColumnsToHeader();
    m_restoringLayout = false;
}

QList<ExportColumn> DBGrid::exportColumns() const
{
    QList<ExportColumn> result;
    for (const int column : visibleColumnOrder()) {
        const int field = m_model->fieldIndex(column);
        if (field < 0)
            continue;
        const Column &c = m_model->column(column);
        result.append({m_model->title(column).joined(), field, c.pickList,
                       c.hasKeyList() ? c.keyList : QStringList()});
    }
    return result;
}

ExportTable DBGrid::exportTable() const
{
    if (!m_dataSet || !m_dataSet->isActive())
        return {};
    return ExportTable::fromDataSet(*m_dataSet, exportColumns());
}

void DBGrid::exportToFile(const QString &fileName, ExportFormat format) const
{
    writeExportFile(format, exportTable(), fileName);
}

// A table document of the grid: titles repeated on every page, the rows, and the page
// numbers QTextDocument prints under each page.
void DBGrid::print(QPrinter *printer) const
{
    const ExportTable table = exportTable();
    QTextDocument document;
    document.setDefaultFont(font());
    QTextCursor cursor(&document);
    if (!windowTitle().isEmpty())
        cursor.insertText(windowTitle() + QLatin1Char('\n'));
    const int columns = qMax(1, int(table.titles.size()));
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    QTextTable *text = cursor.insertTable(int(table.rows.size()) + 1, columns, format);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int column = 0; column < table.titles.size(); ++column)
        text->cellAt(0, column).firstCursorPosition().insertText(table.titles[column], bold);
    for (int row = 0; row < table.rows.size(); ++row) {
        for (int column = 0; column < table.rows[row].size(); ++column)
            text->cellAt(row + 1, column).firstCursorPosition().insertText(
                table.rows[row][column].text);
    }
    document.print(printer);
}

void DBGrid::printPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(Texts::printTitle());
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { print(target); });
    dialog.exec();
}

} // namespace Grid
