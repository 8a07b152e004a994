#pragma once

#include <QString>
#include <QStringView>

// The one comparison of type names and "Y"/"N"/"Little" texts that the
// editors, the builder and the EDE export share: trimmed, upper-cased.
QString comparableText(QStringView text);
