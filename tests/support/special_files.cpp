/*
 * Makes paths that are not regular files, names what stands at a path, and guards reads that could
 * block on a FIFO. makeSpecialFile reports a refusal as false; kindAt uses lstat, so a link is
 * named as a link, not as its target.
 */
#include "special_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace testsupport {

bool makeSpecialFile(SpecialFile kind, const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case SpecialFile::Fifo:
        return ::mkfifo(native.constData(), 0600) == 0;
    case SpecialFile::Folder:
        return QDir().mkdir(path);
    case SpecialFile::ZeroDeviceLink:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case SpecialFile::DeviceNode:
        // Creating a character device needs privileges; without them mknod fails and false is
        // returned.
        return ::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;  // as /dev/zero
    case SpecialFile::DanglingLink:
        // The target name with ".missing" appended is never created.
        return QFile::link(path + QStringLiteral(".missing"), path);
    case SpecialFile::LinkToFifo:
        // The FIFO sits beside the link at path.fifo; if it cannot be made, no link is made.
        return makeSpecialFile(SpecialFile::Fifo, path + QStringLiteral(".fifo"))
               && QFile::link(path + QStringLiteral(".fifo"), path);
    }
    // Reached only for a value outside the listed kinds.
    return false;
}

QString kindAt(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("none");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("fifo");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("folder");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("device");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link");
    return QStringLiteral("file");
}

std::optional<QString> readWithin(const std::function<QString()> &read, const QString &fifoPath)
{
    // The read runs on a thread of its own so that this thread can wait with a limit.
    std::future<QString> result = std::async(std::launch::async, read);
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return result.get();
    // The reader waits for a writer: give it one that closes at once.
    const int fd = ::open(QFile::encodeName(fifoPath).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    // Waits for the read to end before returning, so the thread never outlives the call; the
    // result is empty even when the read then returns.
    result.wait();
    return std::nullopt;
}

} // namespace testsupport
