#pragma once

#include "core/shell/result.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QSaveFile;

// Whole files in and out. Readers and writers accept only regular files: a
// FIFO would make a reader wait forever, a device would feed it without end,
// and a write "over" either would replace it with a regular file.

// Reads a regular file of at most maxSize bytes. No more than maxSize + 1
// bytes are ever read, whatever size the file claims. A missing file, a
// dangling link, a FIFO, a device, a folder and a larger file are refused
// with a message naming the file.
Result<QByteArray> readRegularFile(const QString &path, qint64 maxSize);

// A file replaced whole or not at all. write() puts the complete contents
// into a temporary file beside the target and checks that every byte reached
// the disk; commit() then puts it in the target's place. Until commit the
// target is untouched, and an AtomicFile dropped uncommitted (or after a
// failure) removes its temporary file. Several AtomicFiles written first and
// committed together replace a set of files only when all could be written.
//
// A target that exists and is not a regular file (after following a link) is
// refused. Failures carry the system's reason in words, e.g. "No space left
// on device".
class AtomicFile {
public:
    explicit AtomicFile(const QString &path);
    AtomicFile(AtomicFile &&) noexcept;
    AtomicFile &operator=(AtomicFile &&) noexcept;
    ~AtomicFile();

    const QString &path() const { return m_path; }

    // The whole contents, once.
    Status write(const QByteArray &bytes);
    // Replaces the target with what write() wrote.
    Status commit();

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;  // open between a successful write() and commit()
};

// write() and commit() of one AtomicFile: the old file stays whole when anything fails.
Status writeFileAtomically(const QString &path, const QByteArray &bytes);
