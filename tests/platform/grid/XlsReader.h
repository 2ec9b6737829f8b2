#pragma once

#include "PythonReader.h"

// An .xls file as python3-xlrd, a reader of another make, sees it: the sheet names and, per
// sheet, rows of cells written "text:…", "number:…" (two decimals) or "date:dd.mm.yyyy".
using XlsBook = ReadBook;

inline XlsBook readXls(const QString &path)
{
    static const char script[] =
        "import json, sys, xlrd\n"
        "book = xlrd.open_workbook(sys.argv[1])\n"
        "def text(cell):\n"
        "    if cell.ctype == xlrd.XL_CELL_DATE:\n"
        "        y, m, d = xlrd.xldate_as_tuple(cell.value, book.datemode)[:3]\n"
        "        return 'date:%02d.%02d.%04d' % (d, m, y)\n"
        "    if cell.ctype == xlrd.XL_CELL_NUMBER:\n"
        "        return 'number:%.2f' % cell.value\n"
        "    return 'text:' + str(cell.value)\n"
        "sheets = [[[text(sheet.cell(r, c)) for c in range(sheet.ncols)]\n"
        "           for r in range(sheet.nrows)] for sheet in book.sheets()]\n"
        "print(json.dumps({'names': book.sheet_names(), 'sheets': sheets}, ensure_ascii=False))\n";
    XlsBook book;
    readBook(script, path, book);
    return book;
}
