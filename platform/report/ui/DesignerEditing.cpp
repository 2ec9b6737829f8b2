// The designer's editing: the page and its format bar, the commands on the undo stack, and
// the way between the page and the source.

#include "DesignerDialog.h"

#include "BandDocument.h"
#include "DesignPanel.h"
#include "PageDesigner.h"
#include "PageSetupDialog.h"
#include "ReportUiConstants.h"
#include "ReportUiTexts.h"
#include "TemplateEditor.h"
#include "TemplateTree.h"
#include "UiSupport.h"

#include "platform/report/ReportError.h"
#include "platform/report/TemplateWriter.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QInputDialog>
#include <QScopedValueRollback>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace Rpt {

using namespace Constants;

// One edit of the template: the template before and after. Edits of one field in a row
// (the keystrokes of a band's text, of a name) join into one.
class TemplateCommand : public QUndoCommand
{
public:
    // Holds whole templates rather than a change. QUndoStack::push calls redo at once, so pushing
    // a command applies m_after.
    TemplateCommand(DesignerDialog *designer, ReportTemplate before, ReportTemplate after,
                    const QString &text, const QString &key)
        : QUndoCommand(text)
        , m_designer(designer)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_key(key)
    {
    }

    // Both directions go through applyTemplate, which redraws every view and restarts the check
    // timer.
    void undo() override { m_designer->applyTemplate(m_before); }
    void redo() override { m_designer->applyTemplate(m_after); }
    // QUndoStack tries mergeWith only between consecutive commands of the same id, and never for
    // -1. All keyed commands share id 1, so mergeWith must compare the keys itself.
    int id() const override { return m_key.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // The cast relies on every command with id 1 being a TemplateCommand.
        const auto *next = static_cast<const TemplateCommand *>(other);
        if (next->m_key != m_key)
            return false;
        // The merged command keeps its own before and takes the later after, so one undo returns
        // to the state before the first keystroke. A following "text3" edit does not merge and
        // starts a new entry.
        m_after = next->m_after;
        return true;
    }

private:
    // Not owned; commands live on the designer's undo stack.
    DesignerDialog *m_designer;
    ReportTemplate m_before;
    ReportTemplate m_after;
    QString m_key;
};

namespace {

// Passed to editTable as int through the action lambdas.
enum TableEdit { InsertTable, AddRow, RemoveRow, AddColumn, RemoveColumn };

constexpr int newTableColumns = 2;
constexpr int newTableRows = 2;

} // namespace

void DesignerDialog::createFormatActions()
{
    // The action's own slot is empty; the triggered(bool) connection calls set with the new
    // checked state.
    const auto checkable = [this](const char *id, const QString &text, const QString &symbol,
                                  const QKeySequence &key, const std::function<void(bool)> &set) {
        QAction *action = m_actions.add(id, text, {key}, [] {}); // set() takes the state
        action->setCheckable(true);
        action->setIcon(Internal::symbolIcon(this, symbol));
        connect(action, &QAction::triggered, this, set);
        return action;
    };
    // Checked gives bold weight, unchecked normal; the format is merged into the target band's
    // selection or cursor.
    checkable(DesignerBold, UiTexts::bold(), QStringLiteral("Ж"), QKeySequence::Bold, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeCharFormat(format);
    });
    checkable(DesignerItalic, UiTexts::italic(), QStringLiteral("К"), QKeySequence::Italic,
              [this](bool on) {
                  QTextCharFormat format;
                  format.setFontItalic(on);
                  mergeCharFormat(format);
              });
    checkable(DesignerUnderline, UiTexts::underline(), QStringLiteral("Ч"),
              QKeySequence::Underline, [this](bool on) {
                  QTextCharFormat format;
                  format.setFontUnderline(on);
                  mergeCharFormat(format);
              });
    const struct
    {
        const char *id;
        QString text;
        QString symbol;
        Qt::Alignment alignment;
    } alignments[] = {
        {DesignerAlignLeft, UiTexts::alignLeft(), QStringLiteral("⇤"), Qt::AlignLeft},
        {DesignerAlignCenter, UiTexts::alignCenter(), QStringLiteral("↔"), Qt::AlignHCenter},
        {DesignerAlignRight, UiTexts::alignRight(), QStringLiteral("⇥"), Qt::AlignRight},
        {DesignerAlignJustify, UiTexts::alignJustify(), QStringLiteral("☰"), Qt::AlignJustify},
    };
    for (const auto &item : alignments) {
        // Copied out so the lambda does not refer to the local array once this function returns.
        const Qt::Alignment alignment = item.alignment;
        m_actions.add(item.id, item.text, {}, [this, alignment] { setAlignment(alignment); })
            ->setIcon(Internal::symbolIcon(this, item.symbol));
    }
    const struct
    {
        const char *id;
        QString text;
        QString symbol;
        TableEdit edit;
    } tables[] = {
        {DesignerInsertTable, UiTexts::insertTable(), QStringLiteral("▦"), InsertTable},
        {DesignerAddRow, UiTexts::addRow(), QStringLiteral("≡+"), AddRow},
        {DesignerRemoveRow, UiTexts::removeRow(), QStringLiteral("≡−"), RemoveRow},
        {DesignerAddColumn, UiTexts::addColumn(), QStringLiteral("‖+"), AddColumn},
        {DesignerRemoveColumn, UiTexts::removeColumn(), QStringLiteral("‖−"), RemoveColumn},
    };
    for (const auto &item : tables) {
        // Copied as int for the same reason; editTable takes the edit as int.
        const int edit = item.edit;
        m_actions.add(item.id, item.text, {}, [this, edit] { editTable(edit); })
            ->setIcon(Internal::symbolIcon(this, item.symbol));
    }
}

QWidget *DesignerDialog::createPageTab()
{
    auto *tab = new QWidget(this);
    m_formatBar->setObjectName(QStringLiteral("Rpt.Designer.FormatBar"));
    m_formatBar->setIconSize(QSize(18, 18));
    m_fontBox->setObjectName(QStringLiteral("Rpt.Designer.FontBox"));
    m_sizeBox->setObjectName(QStringLiteral("Rpt.Designer.SizeBox"));
    m_sizeBox->setEditable(true);
    // Preset sizes; the box is editable, so other sizes can be typed.
    for (int size : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
        m_sizeBox->addItem(QString::number(size));
    m_formatBar->addWidget(m_fontBox);
    m_formatBar->addWidget(m_sizeBox);
    for (const char *id : {DesignerBold, DesignerItalic, DesignerUnderline, "", DesignerAlignLeft,
                           DesignerAlignCenter, DesignerAlignRight, DesignerAlignJustify, "",
                           DesignerInsertTable, DesignerAddRow, DesignerRemoveRow,
                           DesignerAddColumn, DesignerRemoveColumn}) {
        // The empty ids in the list mark the separators.
        if (*id == 0)
            m_formatBar->addSeparator();
        else
            m_formatBar->addAction(m_actions.action(id));
    }
    connect(m_fontBox, &QFontComboBox::textActivated, this, [this](const QString &family) {
        QTextCharFormat format;
        format.setFontFamilies({family});
        mergeCharFormat(format);
    });
    connect(m_sizeBox, &QComboBox::textActivated, this, [this](const QString &text) {
        bool ok = false;
        const qreal size = text.toDouble(&ok);
        // Text that is not a number, or is zero or negative, is ignored; "abc" or "0" does
        // nothing, while "10.5" sets 10.5 pt.
        if (!ok || size <= 0)
            return;
        QTextCharFormat format;
        format.setFontPointSize(size);
        mergeCharFormat(format);
    });
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_formatBar);
    layout->addWidget(m_page, 1);
    return tab;
}

BandEditor *DesignerDialog::formatTarget() const
{
    // The band the page's cursor is in, else the first band in print order. value(0, -1) passes -1
    // when the template has no bands, and callers treat a null editor as nothing to act on.
    if (BandEditor *band = m_page->currentEditor())
        return band;
    return m_page->editor(PageDesigner::printOrder(m_template.bands).value(0, -1));
}

void DesignerDialog::mergeCharFormat(const QTextCharFormat &format)
{
    // While the flag is set, the resulting bandEdited push carries no key, so a formatting change
    // is its own undo entry rather than merged into typing. The rollback restores the flag on
    // return.
    const QScopedValueRollback<bool> ownCommand(m_commandOfItsOwn, true);
    if (BandEditor *band = formatTarget()) {
        band->mergeCurrentCharFormat(format);
        // Focus goes back to the band so typing continues there after a click on the bar.
        band->setFocus();
    }
}

void DesignerDialog::setAlignment(Qt::Alignment alignment)
{
    const QScopedValueRollback<bool> ownCommand(m_commandOfItsOwn, true);
    if (BandEditor *band = formatTarget()) {
        band->setAlignment(alignment);
        band->setFocus();
    }
}

void DesignerDialog::editTable(int what)
{
    BandEditor *band = formatTarget();
    if (!band)
        return;
    // Set after the null check; the rollback covers the table insert or change below.
    const QScopedValueRollback<bool> ownCommand(m_commandOfItsOwn, true);
    QTextCursor cursor = band->textCursor();
    QTextTable *table = cursor.currentTable();
    // A table can be inserted anywhere; the other edits act only when the cursor is inside a
    // table.
    if (what == InsertTable) {
        QTextTableFormat format;
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setCellPadding(3);
        format.setCellSpacing(0);
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        cursor.insertTable(newTableRows, newTableColumns, format);
    } else if (table) {
        const QTextTableCell cell = table->cellAt(cursor);
        switch (what) {
        case AddRow:
            table->insertRows(cell.row() + 1, 1);
            break;
        case RemoveRow:
            // With several rows the cursor's row goes; with one row, row 0, which is that row.
            table->rows() > 1 ? table->removeRows(cell.row(), 1) : table->removeRows(0, 1);
            break;
        case AddColumn:
            table->insertColumns(cell.column() + 1, 1);
            break;
        case RemoveColumn:
            // With one column left, all rows are removed instead; e.g. a 3×1 table loses all three
            // rows.
            table->columns() > 1 ? table->removeColumns(cell.column(), 1)
                                 : table->removeRows(0, table->rows());
            break;
        default:
            break;
        }
    }
    band->setFocus();
}

void DesignerDialog::showFormatOf(BandEditor *band)
{
    if (!band)
        return;
    const QTextCharFormat format = band->currentCharFormat();
    // Mirrors the format at the cursor in the bar; bold shows as checked for any weight at or
    // above Bold.
    m_actions.action(DesignerBold)->setChecked(format.fontWeight() >= QFont::Bold);
    m_actions.action(DesignerItalic)->setChecked(format.fontItalic());
    m_actions.action(DesignerUnderline)->setChecked(format.fontUnderline());
    const QFont font = format.font();
    m_fontBox->setCurrentFont(font);
    m_sizeBox->setCurrentText(QString::number(font.pointSizeF()));
    // The property marks editors already connected, so each editor gets one cursor-move
    // connection. The handler updates the bar only while that editor is current.
    if (!band->property("formatFollowed").toBool()) {
        band->setProperty("formatFollowed", true);
        connect(band, &QTextEdit::cursorPositionChanged, this, [this, band] {
            if (band == m_page->currentEditor())
                showFormatOf(band);
        });
    }
}

void DesignerDialog::pushEdit(const ReportTemplate &after, const QString &text,
                              const QString &key)
{
    // An edit that changes nothing leaves no undo entry; e.g. accepting page setup unchanged
    // pushes nothing.
    if (after == m_template)
        return;
    m_undo->push(new TemplateCommand(this, m_template, after, text, key));
}

void DesignerDialog::applyTemplate(const ReportTemplate &reportTemplate)
{
    m_template = reportTemplate;
    m_page->showTemplate(m_template);
    m_panel->showTemplate(m_template);
    m_tree->showTemplate(m_template);
    // The source is rewritten only while it is shown; leaving it hidden is fine because entering
    // the source tab calls showSourceText.
    if (isSourceShown())
        showSourceText();
    // Restarting the timer makes the check and preview follow every undo, redo and edit.
    m_checkTimer->start();
}

bool DesignerDialog::isSourceDirty() const
{
    return m_editor->toPlainText() != m_sourceText;
}

// The source typed since it was shown becomes one command. A source that does not read, or
// names what it lacks, stays with its error marked.
bool DesignerDialog::applySourceEdit()
{
    // Nothing typed since the text was last shown means nothing to apply.
    if (!isSourceDirty())
        return true;
    ReportTemplate parsed;
    try {
        parsed = parseText();
    } catch (const ReportError &error) {
        // On an error the template stays as it was, the error line is marked and the cursor moves
        // to it.
        showCheckResult(error.userText(), error.line());
        m_editor->goToLine(error.line());
        return false;
    }
    // Recorded before pushEdit, so that applyTemplate's showSourceText sees a clean source. It
    // then replaces the typed text only when the written template differs from it.
    m_sourceText = m_editor->toPlainText();
    pushEdit(parsed, UiTexts::editSource());
    return true;
}

// The source of the template as it is now; the text the user typed for it is kept when it
// still gives the same template.
void DesignerDialog::showSourceText()
{
    // Returns while the user has typing of their own, which would otherwise be overwritten.
    if (isSourceDirty())
        return;
    const QString text = QString::fromUtf8(TemplateWriter::write(m_template));
    if (text != m_sourceText) {
        // The document's modified flag is kept across setPlainText, so rewriting does not change
        // it.
        const bool modified = m_editor->document()->isModified();
        m_editor->setPlainText(text);
        m_editor->document()->setModified(modified);
        // Read back from the editor so the dirty comparison is exact.
        m_sourceText = m_editor->toPlainText();
    }
}

bool DesignerDialog::showPage()
{
    if (!applySourceEdit()) {
        showSource();
        return false;
    }
    // The tab handler runs again on this change, but the source is no longer dirty, so it does
    // nothing more.
    m_tabs->setCurrentIndex(0);
    return true;
}

void DesignerDialog::showSource()
{
    // The flag keeps the currentChanged handler from running; showSourceText is then called
    // directly.
    m_switchingTabs = true;
    m_tabs->setCurrentIndex(1);
    m_switchingTabs = false;
    showSourceText();
}

bool DesignerDialog::isSourceShown() const
{
    return m_tabs->currentIndex() == 1;
}

// Typing in the source is undone by the source's own undo until it becomes a command.
void DesignerDialog::undo()
{
    // Typing in the source is undone first. Otherwise the pending source edit becomes a command
    // and the stack undoes it, so that command is the one undone. A source with an error stops
    // here.
    if (isSourceShown() && isSourceDirty() && m_editor->document()->isUndoAvailable()) {
        m_editor->undo();
        return;
    }
    if (!applySourceEdit())
        return;
    m_undo->undo();
}

void DesignerDialog::redo()
{
    // Redo needs no dirty check: the editor's redo history exists only after its own undo.
    if (isSourceShown() && m_editor->document()->isRedoAvailable()) {
        m_editor->redo();
        return;
    }
    if (!applySourceEdit())
        return;
    m_undo->redo();
}

// The editors keep Ctrl+Z for themselves; when there is nothing of theirs to undo, it is the
// designer's.
bool DesignerDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true with the event ignored keeps the editor from taking the key, so the dialog's
    // Undo or Redo shortcut fires. When the source editor has its own step to undo or redo, the
    // event falls through and the editor handles the key.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool undoKey = key->matches(QKeySequence::Undo);
        const bool redoKey = key->matches(QKeySequence::Redo)
                             || key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Y);
        if (undoKey || redoKey) {
            const bool ownUndo = watched == m_editor
                                 && (undoKey ? m_editor->document()->isUndoAvailable()
                                             : m_editor->document()->isRedoAvailable());
            if (!ownUndo) {
                event->ignore();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DesignerDialog::insertFromTree(const QString &text, const QString &pageText)
{
    // The source gets the plain text at its cursor; the page gets the page form in the target
    // band, as an undo entry of its own.
    if (isSourceShown()) {
        m_editor->insertAtCursor(text);
        return;
    }
    if (BandEditor *band = formatTarget()) {
        const QScopedValueRollback<bool> ownCommand(m_commandOfItsOwn, true);
        band->insertItem(pageText);
        band->setFocus();
    }
}

// A placeholder is edited as a whole: its expression in a small dialog.
void DesignerDialog::editPlaceholder(int bandIndex, int position)
{
    BandEditor *band = m_page->editor(bandIndex);
    if (!band)
        return;
    QTextCursor cursor(band->document());
    // A cursor's char format is that of the character before it, so position + 1 reads the chip at
    // position.
    cursor.setPosition(position + 1);
    const QString placeholder
        = cursor.charFormat().stringProperty(BandDocument::chipTextProperty);
    // Shorter than two characters means no bracketed chip is there.
    if (placeholder.size() < 2)
        return;
    bool ok = false;
    const QString expression
        = QInputDialog::getText(this, UiTexts::editPlaceholder(), UiTexts::placeholderExpression(),
                                QLineEdit::Normal, placeholder.mid(1, placeholder.size() - 2), &ok)
              .trimmed();
    // Cancel or a blank expression leaves the chip as it was.
    if (!ok || expression.isEmpty())
        return;
    const QScopedValueRollback<bool> ownCommand(m_commandOfItsOwn, true);
    cursor.setPosition(position);
    // Selects the chip's single character, so the new chip replaces it.
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    BandDocument::insertChip(cursor, QLatin1Char('[') + expression + QLatin1Char(']'));
}

void DesignerDialog::editPageSetup()
{
    // Any change comes back through pushEdit, so it is undoable and an unchanged setup adds
    // nothing.
    PageSetupDialog dialog(m_template.page, this, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ReportTemplate after = m_template;
    after.page = dialog.pageSetup();
    pushEdit(after, UiTexts::editPage());
}

} // namespace Rpt
