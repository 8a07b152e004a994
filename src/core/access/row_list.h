#pragma once

#include <QList>
#include <QString>

// "3, 5-9, 12": 0-based grid rows shown 1-based, in ascending order,
// consecutive ones as a span.
QString rowList(QList<int> rows);
