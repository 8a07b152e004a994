#include "core/shell/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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

#ifndef Q_OS_UNIX
// Qt's reason for a failed call on the device; the system's, from the errno
// taken right after the call, where Qt has none to give.
CatalogueMessage failureReason(const QFileDevice &device, int errorNumber)
{
    QString qtReason = device.errorString();
    if (errorNumber != 0 && (qtReason.isEmpty() || qtReason == u"Unknown error"))
        return systemReason(errorNumber);
    return CatalogueMessage::literal(qtReason);
}
#endif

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
    qint64 sizeHint = 0;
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
    sizeHint = status.st_size;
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
    // Room for the size it claims and the byte that tells the end, so the
    // usual file is read in one go without regrowing.
    const bool hinted = sizeHint > 0;
    if (hinted)
        bytes.reserve(qsizetype(std::min(sizeHint, maxSize) + 1));
    for (;;) {
        if (bytes.size() > maxSize)
            return Error{CatalogueMessage::filled(Too_Large, {CatalogueMessage::literal(shown(path)), sizeWords(maxSize)})};
        const qsizetype before = bytes.size();
        const qsizetype room = bytes.capacity() - before;
        const qint64 wanted = std::min(hinted && room > 0 ? qint64(room) : Read_Chunk, maxSize + 1 - before);
        bytes.resize(before + qsizetype(wanted));
        const qint64 got = file.read(bytes.data() + before, wanted);
        if (got < 0)
            return cannotRead(path, CatalogueMessage::literal(file.errorString()));
        bytes.resize(before + qsizetype(got));
        if (got == 0)
            return bytes;
    }
}

int FileSync::syncData(int fd) const
{
#ifdef Q_OS_UNIX
    return ::fdatasync(fd);
#else
    Q_UNUSED(fd);
    return 0;
#endif
}

int FileSync::syncFolder(int fd) const
{
#ifdef Q_OS_UNIX
    return ::fsync(fd);
#else
    Q_UNUSED(fd);
    return 0;
#endif
}

const FileSync &systemFileSync()
{
    static const FileSync sync;
    return sync;
}

namespace {

// File systems without the call (some FUSE and network mounts) say so; their
// data goes out when they see fit, and refusing every save there helps no one.
bool syncFailed(int result)
{
    return result != 0 && errno != EINVAL && errno != ENOTSUP;
}

} // namespace

#ifdef Q_OS_UNIX

// The temporary file of a write() until commit() renames it; removed when
// dropped before that.
struct AtomicFile::Pending {
    QByteArray temporary;  // encoded path, empty once renamed
    QByteArray target;     // the path the rename replaces (a link's target)

    Pending() = default;
    Pending(const Pending &) = delete;
    Pending &operator=(const Pending &) = delete;
    ~Pending()
    {
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
    }
};

namespace {

// A free name "<target>.XXXXXX" created with the usual permissions (0666
// less the umask, as any new file).
int createTemporary(const QByteArray &target, QByteArray &temporary)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 64; ++attempt) {
        quint64 random = QRandomGenerator::global()->generate64();
        temporary = target + '.';
        for (int i = 0; i < 6; ++i, random /= 62)
            temporary += Letters[random % 62];
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

} // namespace

Result<void> AtomicFile::write(const QByteArray &bytes)
{
    if (m_pending)
        return cannotWrite(m_path, CatalogueMessage::entry(Written_Already));

    auto pending = std::make_unique<Pending>();
    pending->target = QFile::encodeName(m_path);
    // One look at the target: what it is, and the permissions the new file keeps.
    struct stat status {};
    bool exists = ::lstat(pending->target.constData(), &status) == 0;
    if (exists && S_ISLNK(status.st_mode)) {
        // A link stays a link: its target is replaced.
        const QFileInfo link(m_path);
        const QString resolved = link.exists() ? link.canonicalFilePath() : link.symLinkTarget();
        pending->target = QFile::encodeName(resolved);
        exists = ::stat(pending->target.constData(), &status) == 0;
    }
    if (exists && !S_ISREG(status.st_mode))
        return notRegular(m_path, kindWords(status.st_mode), true);

    const int fd = createTemporary(pending->target, pending->temporary);
    if (fd < 0) {
        const int error = errno;
        pending->temporary.clear();  // nothing was created
        return cannotWrite(m_path, systemReason(error));
    }
    if (exists)
        ::fchmod(fd, status.st_mode & 07777);
    // A full disk shows in the write or, on some file systems, only when the
    // data is forced out; both are checked.
    if (!writeAll(fd, bytes) || syncFailed(m_sync->syncData(fd))) {
        const int error = errno;
        ::close(fd);
        return cannotWrite(m_path, systemReason(error));
    }
    if (::close(fd) != 0 && errno != EINTR)
        return cannotWrite(m_path, systemReason(errno));
    m_pending = std::move(pending);
    return {};
}

Result<void> AtomicFile::commit()
{
    if (!m_pending)
        return cannotWrite(m_path, CatalogueMessage::entry(Not_Written_In_Full));
    const std::unique_ptr<Pending> pending = std::move(m_pending);
    if (::rename(pending->temporary.constData(), pending->target.constData()) != 0)
        return cannotWrite(m_path, systemReason(errno));
    pending->temporary.clear();
    m_folder = QFileInfo(QFile::decodeName(pending->target)).absolutePath();
    return {};
}

Result<void> syncFolder(const QString &dir, const FileSync &sync)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return cannotWrite(dir, systemReason(errno));
    const bool failed = syncFailed(sync.syncFolder(fd));
    const int error = errno;
    ::close(fd);
    if (failed)
        return cannotWrite(dir, systemReason(error));
    return {};
}

#else

// Elsewhere QSaveFile does the work; the folder's entries are the system's business.
struct AtomicFile::Pending {
    std::unique_ptr<QSaveFile> file;
};

Result<void> AtomicFile::write(const QByteArray &bytes)
{
    if (m_pending)
        return cannotWrite(m_path, CatalogueMessage::entry(Written_Already));
    if (const std::optional<int> kind = nonRegularKind(m_path))
        return notRegular(m_path, *kind, true);
    auto file = std::make_unique<QSaveFile>(m_path);
    errno = 0;
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cannotWrite(m_path, failureReason(*file, errno));
    errno = 0;
    if (file->write(bytes) != bytes.size() || !file->flush())
        return cannotWrite(m_path, failureReason(*file, errno));
    m_pending = std::make_unique<Pending>();
    m_pending->file = std::move(file);
    return std::nullopt;
}

Result<void> AtomicFile::commit()
{
    if (!m_pending)
        return cannotWrite(m_path, CatalogueMessage::entry(Not_Written_In_Full));
    const std::unique_ptr<Pending> pending = std::move(m_pending);
    errno = 0;
    if (!pending->file->commit())
        return cannotWrite(m_path, failureReason(*pending->file, errno));
    m_folder = QFileInfo(m_path).absolutePath();
    return std::nullopt;
}

Result<void> syncFolder(const QString &, const FileSync &)
{
    return std::nullopt;
}

#endif

// Pending is complete in either branch above.
AtomicFile::AtomicFile(const QString &path, const FileSync &sync) : m_path(path), m_sync(&sync) {}
AtomicFile::AtomicFile(AtomicFile &&) noexcept = default;
AtomicFile &AtomicFile::operator=(AtomicFile &&) noexcept = default;
AtomicFile::~AtomicFile() = default;

Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes, const FileSync &sync)
{
    AtomicFile file(path, sync);
    if (Result<void> failed = file.write(bytes); !failed.ok())
        return failed;
    if (Result<void> failed = file.commit(); !failed.ok())
        return failed;
    return syncFolder(file.folder(), sync);
}

bool isTemporaryOf(QStringView name, QStringView target)
{
    constexpr qsizetype Suffix = 7;  // a dot and six letters or digits
    if (name.size() != target.size() + Suffix || !name.startsWith(target) || name[target.size()] != u'.')
        return false;
    for (QChar c : name.last(Suffix - 1)) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')))
            return false;
    }
    return true;
}
