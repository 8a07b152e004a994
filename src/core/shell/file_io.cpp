#include "core/shell/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Catalogue entries of this file's messages.
constexpr int Cannot_Read = 1500;            // "Cannot read %1: %2."
constexpr int Cannot_Write = 1501;           // "Cannot write %1: %2."
constexpr int Kind_Folder = 1502;            // "a folder", then FIFO, character device, block device, socket
constexpr int Kind_Special_File = 1507;      // "a special file"
constexpr int Read_Not_Regular = 1508;       // "Cannot read %1: it is %2, not a regular file."
constexpr int Write_Not_Regular = 1509;      // "… not a regular file; choose another file name."
constexpr int Dangling_Link = 1510;          // "it is a link to %1, which does not exist"
constexpr int Too_Large = 1511;              // "%1 is too large (more than %2) to be a file of this program."
constexpr int Size_Megabytes = 1512;         // "%1 MB"
constexpr int Size_Bytes = 1513;             // "%1 bytes"
constexpr int Written_Already = 1514;        // "its contents were written already"
constexpr int Not_Written_In_Full = 1515;    // "its contents were not written in full"

Error cannotRead(const QString &path, const CatalogueMessage &reason)
{
    return Error{CatalogueMessage::filled(Cannot_Read, {CatalogueMessage::literal(shown(path)), reason})};
}

Error cannotWrite(const QString &path, const CatalogueMessage &reason)
{
    return Error{CatalogueMessage::filled(Cannot_Write, {CatalogueMessage::literal(shown(path)), reason})};
}

CatalogueMessage systemReason(int errorNumber)
{
    return CatalogueMessage::literal(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

// Qt's reason for a failed call on the device; the system's, from the errno
// taken right after the call, where Qt has none to give.
CatalogueMessage failureReason(const QFileDevice &device, int errorNumber)
{
    QString qtReason = device.errorString();
    if (errorNumber != 0 && (qtReason.isEmpty() || qtReason == u"Unknown error"))
        return systemReason(errorNumber);
    return CatalogueMessage::literal(qtReason);
}

#ifdef Q_OS_UNIX
int kindWords(mode_t mode)
{
    if (S_ISDIR(mode))
        return Kind_Folder;
    if (S_ISFIFO(mode))
        return Kind_Folder + 1;
    if (S_ISCHR(mode))
        return Kind_Folder + 2;
    if (S_ISBLK(mode))
        return Kind_Folder + 3;
    if (S_ISSOCK(mode))
        return Kind_Folder + 4;
    return Kind_Special_File;
}
#endif

// The entry naming what stands at the path when it exists and is not a
// regular file (a link is followed).
std::optional<int> nonRegularKind(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return std::nullopt;
    return kindWords(status.st_mode);
#else
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return std::nullopt;
    return info.isDir() ? Kind_Folder : Kind_Special_File;
#endif
}

Error notRegular(const QString &path, int kind, bool writing)
{
    return Error{CatalogueMessage::filled(writing ? Write_Not_Regular : Read_Not_Regular,
                                          {CatalogueMessage::literal(shown(path)), CatalogueMessage::entry(kind)})};
}

// A link whose target is missing is named as such: "No such file" would
// puzzle a user who sees the link in the folder.
CatalogueMessage openFailureReason(const QString &path, const CatalogueMessage &reason)
{
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists())
        return CatalogueMessage::filled(Dangling_Link, QStringList{shown(info.symLinkTarget())});
    return reason;
}

CatalogueMessage sizeWords(qint64 bytes)
{
    constexpr qint64 Mebibyte = qint64(1024) * 1024;
    return bytes % Mebibyte == 0 ? CatalogueMessage::filled(Size_Megabytes, QStringList{QString::number(bytes / Mebibyte)})
                                 : CatalogueMessage::filled(Size_Bytes, QStringList{QString::number(bytes)});
}

} // namespace

Result<QByteArray> readRegularFile(const QString &path, qint64 maxSize)
{
    QFile file;
#ifdef Q_OS_UNIX
    // Opened without waiting, so that a FIFO without a writer is refused at
    // once; its type is then taken from the open file, which cannot be
    // swapped between the check and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const CatalogueMessage reason = systemReason(errno);
        // A device on a file system that forbids devices cannot be opened at
        // all; what it is tells the user more than "Permission denied".
        if (const std::optional<int> kind = nonRegularKind(path))
            return notRegular(path, *kind, false);
        return cannotRead(path, openFailureReason(path, reason));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int kind = kindWords(status.st_mode);
        ::close(fd);
        return notRegular(path, kind, false);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannotRead(path, CatalogueMessage::literal(file.errorString()));
    }
#else
    if (const std::optional<int> kind = nonRegularKind(path))
        return notRegular(path, *kind, false);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotRead(path, openFailureReason(path, CatalogueMessage::literal(file.errorString())));
#endif

    // The size the file claims is not trusted (files of /proc claim 0): read
    // in chunks and stop one byte past the limit.
    constexpr qint64 Read_Chunk = qint64(64) * 1024;
    QByteArray bytes;
    for (;;) {
        if (bytes.size() > maxSize)
            return Error{CatalogueMessage::filled(Too_Large, {CatalogueMessage::literal(shown(path)), sizeWords(maxSize)})};
        const qsizetype before = bytes.size();
        const qint64 wanted = std::min(Read_Chunk, maxSize + 1 - before);
        bytes.resize(before + qsizetype(wanted));
        const qint64 got = file.read(bytes.data() + before, wanted);
        if (got < 0)
            return cannotRead(path, CatalogueMessage::literal(file.errorString()));
        bytes.resize(before + qsizetype(got));
        if (got == 0)
            return bytes;
    }
}

AtomicFile::AtomicFile(const QString &path) : m_path(path) {}
AtomicFile::AtomicFile(AtomicFile &&) noexcept = default;
AtomicFile &AtomicFile::operator=(AtomicFile &&) noexcept = default;
// An uncommitted QSaveFile removes its temporary file when destroyed.
AtomicFile::~AtomicFile() = default;

Status AtomicFile::write(const QByteArray &bytes)
{
    if (m_file)
        return cannotWrite(m_path, CatalogueMessage::entry(Written_Already));
    if (const std::optional<int> kind = nonRegularKind(m_path))
        return notRegular(m_path, *kind, true);

    auto file = std::make_unique<QSaveFile>(m_path);
    // Unbuffered: a failing write shows at once, not in a flush at commit
    // that QSaveFile does not check.
    errno = 0;
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cannotWrite(m_path, failureReason(*file, errno));
    errno = 0;
    if (file->write(bytes) != bytes.size() || !file->flush())
        return cannotWrite(m_path, failureReason(*file, errno));
#ifdef Q_OS_UNIX
    // Some file systems report a full disk only when the data is forced out;
    // QSaveFile's commit ignores that report.
    if (::fsync(file->handle()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return cannotWrite(m_path, systemReason(errno));
#endif
    m_file = std::move(file);
    return std::nullopt;
}

Status AtomicFile::commit()
{
    if (!m_file)
        return cannotWrite(m_path, CatalogueMessage::entry(Not_Written_In_Full));
    const std::unique_ptr<QSaveFile> file = std::move(m_file);
    errno = 0;
    if (!file->commit())
        return cannotWrite(m_path, failureReason(*file, errno));
    return std::nullopt;
}

Status writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    if (Status failed = file.write(bytes))
        return failed;
    return file.commit();
}
