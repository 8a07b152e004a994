#pragma once

// Shared by the harnesses: the fuzz input as the pieces and files the code
// under test reads.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace fuzzsupport {

inline QByteArray inputBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input cut at NUL bytes into exactly `count` pieces (missing ones
// empty, the last takes the rest), so one input feeds several files.
inline QList<QByteArray> pieces(const QByteArray &input, int count)
{
    QList<QByteArray> parts;
    qsizetype from = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype end = i + 1 < count ? input.indexOf('\0', from) : -1;
        if (end < 0) {
            parts << (from <= input.size() ? input.mid(from) : QByteArray());
            from = input.size() + 1;
        } else {
            parts << input.mid(from, end - from);
            from = end + 1;
        }
    }
    return parts;
}

// One folder for the whole run; the harness rewrites its files each time.
inline QString workDir()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir.path();
}

// Puts the bytes in a new file of that name. Plain writes: forcing each to
// the disk, as the program's saves do, would slow the fuzzer a hundredfold,
// and so would truncating the old file, which ext4 flushes on close.
inline void writeInput(const QString &path, const QByteArray &bytes)
{
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

// A property the code promises broke: stop the way a crash does, so the
// fuzzer keeps the input.
inline void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace fuzzsupport
