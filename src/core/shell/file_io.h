#pragma once

#include "core/shell/result.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>

// Whole files in and out. Readers and writers accept only regular files: a
// FIFO would make a reader wait forever, a device would feed it without end,
// and a write "over" either would replace it with a regular file.

// Reads a regular file of at most maxSize bytes. No more than maxSize + 1
// bytes are ever read, whatever size the file claims. A missing file, a
// dangling link, a FIFO, a device, a folder and a larger file are refused
// with a message naming the file.
Result<QByteArray> readRegularFile(const QString &path, qint64 maxSize);

// The flushes that make a save durable, as a seam: the program makes the
// system's calls, tests count them. Each returns 0 or -1 with errno set.
class FileSync {
public:
    virtual ~FileSync() = default;
    // The contents of a written file (fdatasync).
    virtual int syncData(int fd) const;
    // A folder, so that the renames and removals in it survive a power cut (fsync).
    virtual int syncFolder(int fd) const;
};
const FileSync &systemFileSync();

// A file replaced whole or not at all. write() puts the complete contents
// into a temporary file beside the target ("<name>.XXXXXX", six letters or
// digits) and flushes it to the disk once, checked; commit() then renames it
// into the target's place. Until commit the target is untouched, and an
// AtomicFile dropped uncommitted (or after a failure) removes its temporary
// file. Several AtomicFiles written first and committed together replace a
// set of files only when all could be written. The rename is durable only
// once the folder is flushed (syncFolder): one flush serves every file of a
// set.
//
// A target that exists and is not a regular file (after following a link) is
// refused. Failures carry the system's reason in words, e.g. "No space left
// on device".
class AtomicFile {
public:
    explicit AtomicFile(const QString &path, const FileSync &sync = systemFileSync());
    AtomicFile(AtomicFile &&) noexcept;
    AtomicFile &operator=(AtomicFile &&) noexcept;
    ~AtomicFile();

    const QString &path() const { return m_path; }
    // The folder the rename happened in (a link's target's), once committed.
    const QString &folder() const { return m_folder; }

    // The whole contents, once.
    Result<void> write(const QByteArray &bytes);
    // Replaces the target with what write() wrote.
    Result<void> commit();

private:
    struct Pending;
    QString m_path;
    QString m_folder;
    const FileSync *m_sync;
    std::unique_ptr<Pending> m_pending;  // between a successful write() and commit()
};

// Flushes the folder's entries: the renames and removals made in it.
Result<void> syncFolder(const QString &dir, const FileSync &sync = systemFileSync());

// write() and commit() of one AtomicFile, then syncFolder of its folder: the
// old file stays whole when anything fails, and the new one survives a power
// cut once this returns.
Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes, const FileSync &sync = systemFileSync());

// Whether name is an AtomicFile's temporary file of target (both file names):
// what a save killed before its rename leaves.
bool isTemporaryOf(QStringView name, QStringView target);
