/*
 * Wraps each user-visible string in an inline function that passes it to
 * QCoreApplication::translate under the single context "ReportUi". The lookup runs on every call,
 * so it uses whichever translator is installed at that moment. Strings containing %1, %2 or %3 are
 * templates that callers fill with QString::arg. aggregateTitle and bandTypeTitle map an integer
 * onto a fixed table of source strings and translate the chosen one.
 */
#pragma once

// User-visible texts of the report preview and designer, in one translation context.

#include <QCoreApplication>

namespace Rpt::UiTexts {

// A translation is keyed by the context plus this exact source text, so editing a source string
// leaves it untranslated until the catalogue gets a matching entry.
inline QString tr(const char *text)
{
    return QCoreApplication::translate("ReportUi", text);
}

// Two placeholders joined by a dash; the first arg() call fills %1 and the second fills %2.
inline QString titleWithName() { return tr("%1 - %2"); }

// preview
inline QString previewTitle() { return tr("Предварительный просмотр"); }
inline QString print() { return tr("Печать"); }
// Thrown inside a ReportError by ReportPrinting::print when the painter cannot begin on the
// printer.
inline QString printFailed() { return tr("Не удалось начать печать на выбранном принтере"); }
inline QString exportMenu() { return tr("Экспорт"); }
// The export menu texts end in an ellipsis; the four filters below pair with them one to one.
inline QString exportPdf() { return tr("Документ PDF..."); }
inline QString exportHtml() { return tr("Веб-страница HTML..."); }
inline QString exportOdt() { return tr("Документ OpenDocument (ODT)..."); }
inline QString exportText() { return tr("Текстовый файл..."); }
// A file dialog filters by the patterns in parentheses; filterHtml accepts two extensions.
inline QString filterPdf() { return tr("Документ PDF (*.pdf)"); }
inline QString filterHtml() { return tr("Веб-страница (*.html *.htm)"); }
inline QString filterOdt() { return tr("Документ OpenDocument (*.odt)"); }
inline QString filterText() { return tr("Текстовый файл (*.txt)"); }
inline QString exportTitle() { return tr("Экспорт отчета"); }
inline QString defaultExportName() { return tr("Отчет"); }
inline QString pageSetup() { return tr("Параметры страницы"); }
inline QString zoomIn() { return tr("Увеличить"); }
inline QString zoomOut() { return tr("Уменьшить"); }
// The trailing percent sign has no digit after it, so arg keeps it literal: arg(150) gives "150%".
inline QString zoomPercent() { return tr("%1%"); }
// Same source text as alignJustify in the same context, so both share one translation and cannot
// be translated differently.
inline QString zoomFitWidth() { return tr("По ширине"); }
inline QString zoomWholePage() { return tr("Страница целиком"); }
inline QString firstPage() { return tr("Первая страница"); }
inline QString previousPage() { return tr("Предыдущая страница"); }
inline QString nextPage() { return tr("Следующая страница"); }
inline QString lastPage() { return tr("Последняя страница"); }
// The leading space is part of the text; arg(12) gives " из 12".
inline QString pageOfCount() { return tr(" из %1"); }
inline QString find() { return tr("Найти"); }
inline QString findPlaceholder() { return tr("Найти текст"); }
inline QString findNext() { return tr("Найти далее"); }
inline QString textNotFound() { return tr("Текст не найден"); }
inline QString edit() { return tr("Редактировать"); }
inline QString editHint() { return tr("Открыть отчет в дизайнере"); }
inline QString close() { return tr("Закрыть"); }

// preparation
inline QString preparationTitle() { return tr("Подготовка отчета"); }
inline QString preparing() { return tr("Подготовка отчета..."); }
// %1 is the number of pages prepared so far.
inline QString preparedPages() { return tr("Подготовка отчета... Готово страниц: %1"); }
inline QString interrupt() { return tr("Прервать"); }
inline QString interrupting() { return tr("Подготовка прерывается..."); }
inline QString preparationInterrupted() { return tr("Подготовка отчета прервана"); }

// page setup
inline QString paper() { return tr("Бумага:"); }
inline QString orientation() { return tr("Ориентация:"); }
inline QString portrait() { return tr("Книжная"); }
inline QString landscape() { return tr("Альбомная"); }
inline QString marginsBox() { return tr("Поля, мм"); }
inline QString defaultFont() { return tr("Шрифт:"); }
inline QString defaultFontSize() { return tr("Размер шрифта:"); }
inline QString marginLeft() { return tr("Левое:"); }
inline QString marginTop() { return tr("Верхнее:"); }
inline QString marginRight() { return tr("Правое:"); }
inline QString marginBottom() { return tr("Нижнее:"); }
// Shown when the margins leave no printable area on the chosen paper.
inline QString marginsLeaveNoRoom() { return tr("Поля не оставляют места на странице: уменьшите их или выберите бумагу больше."); }

// designer
inline QString designerTitle() { return tr("Дизайнер отчета"); }
// %1 is the written file; the preview puts this in its status line.
inline QString exportWritten() { return tr("Файл записан: %1"); }
inline QString openFolder() { return tr("Открыть папку"); }
inline QString newReport() { return tr("новый отчет, не сохранен в базе"); }
inline QString openReport() { return tr("Открыть отчет..."); }
inline QString fileMenu() { return tr("Файл"); }
inline QString templateMenu() { return tr("Шаблон"); }
inline QString editMenu() { return tr("Правка"); }
inline QString save() { return tr("Сохранить"); }
inline QString saveAs() { return tr("Сохранить как..."); }
inline QString recentFiles() { return tr("Последние файлы"); }
inline QString check() { return tr("Проверить"); }
// The hint names the F9 key inside the text, so it must be changed along with that shortcut;
// refreshHint does the same with F5.
inline QString checkHint() { return tr("Проверить шаблон (F9)"); }
inline QString showPreview() { return tr("Просмотр"); }
inline QString showPreviewHint() { return tr("Показать или скрыть просмотр отчета"); }
inline QString refresh() { return tr("Обновить"); }
inline QString refreshHint() { return tr("Подготовить отчет по тексту шаблона (F5)"); }
inline QString dataSets() { return tr("Наборы данных"); }
inline QString variables() { return tr("Переменные"); }
inline QString functions() { return tr("Функции"); }
// %1 is the variable's name and %2 its value or expression.
inline QString variableEntry() { return tr("%1 = %2"); }
inline QString templateOk() { return tr("Шаблон без ошибок"); }
inline QString saveChanges() { return tr("Сохранить изменения в отчете?"); }
inline QString notSaved() { return tr("Отчет не сохранен"); }

// the designer's page and its panels
inline QString pageTab() { return tr("Страница"); }
inline QString sourceTab() { return tr("Исходный текст"); }
inline QString undo() { return tr("Отменить"); }
inline QString redo() { return tr("Повторить"); }
inline QString bold() { return tr("Полужирный"); }
inline QString italic() { return tr("Курсив"); }
inline QString underline() { return tr("Подчеркнутый"); }
inline QString alignLeft() { return tr("По левому краю"); }
inline QString alignCenter() { return tr("По центру"); }
inline QString alignRight() { return tr("По правому краю"); }
inline QString alignJustify() { return tr("По ширине"); }
inline QString insertTable() { return tr("Вставить таблицу"); }
inline QString addRow() { return tr("Добавить строку таблицы"); }
inline QString removeRow() { return tr("Удалить строку таблицы"); }
inline QString addColumn() { return tr("Добавить столбец таблицы"); }
inline QString removeColumn() { return tr("Удалить столбец таблицы"); }
inline QString bandsTab() { return tr("Бэнды"); }
inline QString dataTab() { return tr("Данные"); }
inline QString moveUp() { return tr("Выше"); }
inline QString moveDown() { return tr("Ниже"); }
inline QString add() { return tr("Добавить"); }
inline QString remove() { return tr("Удалить"); }
inline QString bandType() { return tr("Тип:"); }
inline QString name() { return tr("Имя:"); }
inline QString dataSet() { return tr("Набор данных:"); }
inline QString condition() { return tr("Условие группы:"); }
inline QString group() { return tr("Группа:"); }
inline QString startNewPage() { return tr("С новой страницы"); }
inline QString rowKey() { return tr("Строки по полю:"); }
inline QString rowTitle() { return tr("Заголовок строки:"); }
inline QString columnKey() { return tr("Столбцы по полю:"); }
inline QString columnTitle() { return tr("Заголовок столбца:"); }
inline QString cellField() { return tr("Поле ячейки:"); }
inline QString aggregate() { return tr("Функция:"); }
inline QString aggregateTitle(int aggregate)
{
    // The argument must be 0 to 4 and picks by position: 0 gives "Сумма", 4 gives "Среднее".
    static const char *const titles[] = {"Сумма", "Количество", "Минимум", "Максимум",
                                         "Среднее"};
    return tr(titles[aggregate]);
}
inline QString cellFormat() { return tr("Формат ячеек:"); }
inline QString cornerText() { return tr("Текст над строками:"); }
inline QString rowTotals() { return tr("Итоги строк"); }
inline QString columnTotals() { return tr("Итоги столбцов"); }
inline QString grandTotal() { return tr("Общий итог"); }
inline QString master() { return tr("Главный набор:"); }
inline QString sql() { return tr("Запрос SQL:"); }
inline QString variableName() { return tr("Имя"); }
inline QString variableExpression() { return tr("Выражение"); }
inline QString editPlaceholder() { return tr("Поле"); }
inline QString placeholderExpression() { return tr("Выражение поля:"); }
// Two placeholders, the second set in guillemets; bandCaptionWithData adds a third after a colon.
inline QString bandCaption() { return tr("%1 «%2»"); }
inline QString bandCaptionWithData() { return tr("%1 «%2»: %3"); }
// The %1 numeric suffix makes new names distinct: arg(3) gives "Бэнд3".
inline QString newBandName() { return tr("Бэнд%1"); }
inline QString newDataSetName() { return tr("набор%1"); }
inline QString newVariableName() { return tr("переменная%1"); }

inline QString bandTypeTitle(int type)
{
    // Nine titles indexed from 0; callers must pass an integer in 0 to 8 whose order matches this
    // list.
    static const char *const titles[] = {"Заголовок отчета", "Верхний колонтитул",
                                         "Заголовок группы", "Данные",
                                         "Подчиненные данные", "Итог группы",
                                         "Итог отчета", "Нижний колонтитул",
                                         "Кросс-таблица"};
    return tr(titles[type]);
}

// edits, as the undo list names them
inline QString editBandText() { return tr("Текст бэнда «%1»"); }
inline QString editAddBand() { return tr("Добавление бэнда"); }
inline QString editRemoveBand() { return tr("Удаление бэнда «%1»"); }
inline QString editMoveBand() { return tr("Перемещение бэнда «%1»"); }
inline QString editBandProperty() { return tr("Свойства бэнда «%1»"); }
inline QString editDataSet() { return tr("Набор данных «%1»"); }
inline QString editAddDataSet() { return tr("Добавление набора данных"); }
inline QString editRemoveDataSet() { return tr("Удаление набора данных «%1»"); }
inline QString editVariables() { return tr("Переменные отчета"); }
// editPage shares pageSetup's source text and editSource shares sourceTab's, so each pair gets one
// translation.
inline QString editPage() { return tr("Параметры страницы"); }
inline QString editSource() { return tr("Исходный текст"); }

} // namespace Rpt::UiTexts
