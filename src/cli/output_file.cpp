#include "cli/output_file.h"

#include "cli/cli_app.h"

#include "core/shell/app_state.h"
#include "core/shell/file_io.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

bool isStandardOutput(const QString &output)
{
    return output == u"-";
}

// The path with links, "." and ".." resolved. A file that does not exist yet
// takes its folder's resolved path; a dangling link is followed by hand (a
// loop of links only so far), since the writer would create its target.
QString resolvedPath(QString path)
{
    for (int hops = 0; hops < 8; ++hops) {
        const QFileInfo info(path);
        if (QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
            return canonical;
        if (!info.isSymLink())
            break;
        path = info.symLinkTarget();
    }
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

} // namespace

Status refuseProjectFile(const QString &projectDir, const QString &output)
{
    if (isStandardOutput(output))
        return std::nullopt;
    AppState project;
    project.pathProject = projectDir;
    Set_Files(project);
    const QString target = resolvedPath(output);
    for (const QString &input : {project.fileParGen, project.fileModbusAccess, project.fileBacnetAccess}) {
        if (resolvedPath(input) == target)
            return Error{QStringLiteral("%1 is the project's own %2; choose another output file")
                             .arg(QDir::toNativeSeparators(output), QFileInfo(input).fileName())};
    }
    return std::nullopt;
}

int writeOutput(const QString &output, const QByteArray &bytes, CliStreams io)
{
    if (isStandardOutput(output)) {
        io.out.flush();
#ifdef Q_OS_WIN
        // The bytes go out as made: text mode would turn each LF into CR LF.
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) != std::size_t(bytes.size())
            || std::fflush(stdout) != 0) {
            io.err << "tessiva-cli: cannot write to standard output: " << QString::fromLocal8Bit(std::strerror(errno))
                   << '\n';
            return ExitRefused;
        }
        return ExitOk;
    }
    if (const Status failed = writeFileAtomically(output, bytes)) {
        io.err << "tessiva-cli: " << failed->message << '\n';
        return ExitRefused;
    }
    io.out << QDir::toNativeSeparators(QFileInfo(output).absoluteFilePath()) << '\n';
    return ExitOk;
}
