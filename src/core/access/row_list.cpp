/*
 * Sorts the rows, then folds each run of consecutive numbers into a span shown 1-based; e.g. rows
 * 2, 4, 5, 6 become "3, 5-7".
 */
#include "core/access/row_list.h"

#include <QStringList>

#include <algorithm>

QString rowList(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    QStringList parts;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        parts.append(j == i ? QString::number(rows[i] + 1) : QStringLiteral("%1-%2").arg(rows[i] + 1).arg(rows[j] + 1));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}
