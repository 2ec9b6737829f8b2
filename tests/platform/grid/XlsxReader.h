#pragma once

#include "PythonReader.h"

// An .xlsx file as python3-openpyxl, a reader of another make, sees it: the sheet names, the
// frozen cell, and per sheet rows of cells written "type:value|number format" with type
// n (number, the shortest text that reads back as the same double), d (date or date and time,
// ISO), b (boolean), s (text) or empty for an empty cell.
struct XlsxBook : ReadBook
{
    QString frozen; // the first cell below and right of the frozen panes
};

inline XlsxBook readXlsx(const QString &path)
{
    static const char script[] =
        "import json, sys, datetime, openpyxl\n"
        "book = openpyxl.load_workbook(sys.argv[1])\n"
        "def text(cell):\n"
        "    v = cell.value\n"
        "    if v is None:\n"
        "        return ''\n"
        "    if isinstance(v, bool):\n"
        "        kind, shown = 'b', str(v)\n"
        "    elif isinstance(v, (int, float)):\n"
        "        kind, shown = 'n', repr(v)\n"
        "    elif isinstance(v, (datetime.datetime, datetime.date, datetime.time)):\n"
        "        kind, shown = 'd', v.isoformat()\n"
        "    else:\n"
        "        kind, shown = 's', v\n"
        "    return kind + ':' + shown + '|' + cell.number_format\n"
        "sheets = [[[text(c) for c in row] for row in sheet.iter_rows()]\n"
        "          for sheet in book.worksheets]\n"
        "print(json.dumps({'names': book.sheetnames, 'frozen': book.worksheets[0].freeze_panes,\n"
        "                  'sheets': sheets}, ensure_ascii=False))\n";
    XlsxBook book;
    const QJsonObject result = readBook(script, path, book);
    book.frozen = result[QStringLiteral("frozen")].toString();
    return book;
}
