#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Cell ranges as spreadsheets put them on the clipboard: one line per row,
// cells split by tabs; a cell holding a tab, a line end or a double quote is
// written in double quotes with inner quotes doubled.

// Rows of cells, every row as wide as the widest; a final line end adds no row.
QList<QStringList> parseTabSeparated(const QString &text);
// Each row ends with a line end, as spreadsheets write it.
QString toTabSeparated(const QList<QStringList> &rows);
