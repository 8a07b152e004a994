#include "core/shell/comparable_text.h"

QString comparableText(QStringView text)
{
    return text.trimmed().toString().toUpper();
}
