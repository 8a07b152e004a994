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

Error cannotRead(const QString &path, const QString &reason)
{
    return Error{QStringLiteral("Cannot read %1: %2.").arg(shown(path), reason)};
}

Error cannotWrite(const QString &path, const QString &reason)
{
    return Error{QStringLiteral("Cannot write %1: %2.").arg(shown(path), reason)};
}

QString systemReason(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// Qt's reason for a failed call on the device; the system's, from the errno
// taken right after the call, where Qt has none to give.
QString failureReason(const QFileDevice &device, int errorNumber)
{
    QString qtReason = device.errorString();
    if (errorNumber != 0 && (qtReason.isEmpty() || qtReason == u"Unknown error"))
        return systemReason(errorNumber);
    return qtReason;
}

#ifdef Q_OS_UNIX
QString kindWords(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO (named pipe)");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}
#endif

// What stands at the path, in words, when it exists and is not a regular
// file (a link is followed); empty otherwise.
QString nonRegularKind(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return {};
    return kindWords(status.st_mode);
#else
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return {};
    return info.isDir() ? QStringLiteral("a folder") : QStringLiteral("a special file");
#endif
}

Error notRegular(const QString &path, const QString &kind, bool writing)
{
    return Error{QStringLiteral("Cannot %1 %2: it is %3, not a regular file%4.")
                     .arg(writing ? QStringLiteral("write") : QStringLiteral("read"), shown(path), kind,
                          writing ? QStringLiteral("; choose another file name") : QString())};
}

// A link whose target is missing is named as such: "No such file" would
// puzzle a user who sees the link in the folder.
QString openFailureReason(const QString &path, const QString &reason)
{
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("it is a link to %1, which does not exist").arg(shown(info.symLinkTarget()));
    return reason;
}

QString sizeWords(qint64 bytes)
{
    constexpr qint64 Mebibyte = qint64(1024) * 1024;
    return bytes % Mebibyte == 0 ? QStringLiteral("%1 MB").arg(bytes / Mebibyte) : QStringLiteral("%1 bytes").arg(bytes);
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
        const QString reason = systemReason(errno);
        // A device on a file system that forbids devices cannot be opened at
        // all; what it is tells the user more than "Permission denied".
        if (const QString kind = nonRegularKind(path); !kind.isEmpty())
            return notRegular(path, kind, false);
        return cannotRead(path, openFailureReason(path, reason));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const QString kind = kindWords(status.st_mode);
        ::close(fd);
        return notRegular(path, kind, false);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannotRead(path, file.errorString());
    }
#else
    if (const QString kind = nonRegularKind(path); !kind.isEmpty())
        return notRegular(path, kind, false);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotRead(path, openFailureReason(path, file.errorString()));
#endif

    // The size the file claims is not trusted (files of /proc claim 0): read
    // in chunks and stop one byte past the limit.
    constexpr qint64 Read_Chunk = qint64(64) * 1024;
    QByteArray bytes;
    for (;;) {
        if (bytes.size() > maxSize)
            return Error{QStringLiteral("%1 is too large (more than %2) to be a file of this program.")
                             .arg(shown(path), sizeWords(maxSize))};
        const qsizetype before = bytes.size();
        const qint64 wanted = std::min(Read_Chunk, maxSize + 1 - before);
        bytes.resize(before + qsizetype(wanted));
        const qint64 got = file.read(bytes.data() + before, wanted);
        if (got < 0)
            return cannotRead(path, file.errorString());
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
        return cannotWrite(m_path, QStringLiteral("its contents were written already"));
    if (const QString kind = nonRegularKind(m_path); !kind.isEmpty())
        return notRegular(m_path, kind, true);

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
        return cannotWrite(m_path, QStringLiteral("its contents were not written in full"));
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
