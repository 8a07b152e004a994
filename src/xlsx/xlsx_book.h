#pragma once

#include "core/access/table_import.h"
#include "core/shell/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A workbook as lines of cell texts, nothing more: every cell is written as
// text in a text-formatted column (no number, date or formula is ever made
// of it), and read back as the spreadsheet shows it.

struct XlsxSheetOut {
    QString name;
    QList<QStringList> lines;          // the first line holds the titles: bold, frozen
    QList<QStringList> columnItems;    // per column, the drop-down's items; none when empty
    int validatedRows = 0;             // rows below the titles that get the drop-downs
};

// The workbook's bytes. A hidden sheet holds the drop-downs' items.
Result<QByteArray> writeXlsxBook(const QList<XlsxSheetOut> &sheets);

// The lines of one worksheet: the first whose name matches one of
// `preferredNames` (any letter case), else the one at `fallbackIndex` among
// the visible sheets when there are exactly two (a workbook of both grids),
// else the first visible one. Numbers come as the shortest text of their
// value ("0.5"), booleans as TRUE/FALSE. Lines beyond `keep` are counted only.
Result<SheetLines> readXlsxSheet(const QByteArray &bytes, const QStringList &preferredNames, int fallbackIndex,
                                 int keep);

// The largest part of a workbook unpacked: far above a full table.
inline constexpr qint64 Max_Xlsx_Part_Size = qint64(64) * 1024 * 1024;
