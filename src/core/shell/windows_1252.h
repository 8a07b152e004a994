#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 as Windows converts it: the five undefined bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
QString decodeWindows1252(const QByteArray &bytes);
// Characters outside the code page become '?'.
QByteArray encodeWindows1252(QStringView text);
