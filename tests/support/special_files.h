#pragma once

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>

// Paths that are not regular files, for the tests of readers and writers.
namespace testsupport {

enum class SpecialFile {
    Fifo,
    Folder,
    ZeroDeviceLink,  // a link to /dev/zero: reading never ends
    DeviceNode,      // a character device made in the test's folder (needs root)
    DanglingLink,
    LinkToFifo,
};

// Makes one at path. False when the system refuses (a device node needs
// root); the caller skips then.
bool makeSpecialFile(SpecialFile kind, const QString &path);

// One made in a new folder of its own; `made` is false where the system
// refuses, and the test skips then.
struct SpecialFileInFolder {
    QTemporaryDir folder;
    QString path;
    bool made;

    SpecialFileInFolder(SpecialFile kind, const QString &name)
        : path(folder.filePath(name)), made(makeSpecialFile(kind, path))
    {
    }
};

// What stands at path: "fifo", "folder", "device", "link", "file" or "none".
QString kindAt(const QString &path);

// Runs a read that must not wait on the FIFO at fifoPath. Empty when it has
// not returned within a few seconds: the FIFO is then opened for writing to
// release the reader, so the test fails instead of hanging.
std::optional<QString> readWithin(const std::function<QString()> &read, const QString &fifoPath);

} // namespace testsupport
