/*
 * Path and file helpers for the tests. The fixture and program folders are fixed at build time by
 * macros, and readFile gives an empty array when the file cannot be opened.
 */
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

QString fixturePath(const QString &relative)
{
    return QStringLiteral(TESSIVA_FIXTURES_DIR) + u'/' + relative;
}

QString programDir()
{
    return QStringLiteral(TESSIVA_PROGRAM_DIR);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Makes the missing parent folders first; when the file still cannot be opened, nothing is
    // written and nothing is reported.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace testsupport
