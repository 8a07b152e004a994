#pragma once

#include <QByteArray>
#include <QString>

// Helpers shared by the tests.
namespace testsupport {

QString fixturePath(const QString &relative);  // under tests/fixtures
QString programDir();                          // the built program folder
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace testsupport
