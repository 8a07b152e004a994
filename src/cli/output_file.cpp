/*
 * Sends a command's output bytes to standard output when the output name is "-", or otherwise to a
 * file written atomically. It also refuses an output path that is one of the project's own files.
 * refuseProjectFile lets "-" through, since standard output cannot overwrite a project file.
 */
#include "cli/output_file.h"

#include "cli/cli_app.h"

#include "core/shell/project_files.h"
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

} // namespace

Result<void> refuseProjectFile(const QString &projectDir, const QString &output)
{
    if (isStandardOutput(output))
        return {};
    return project_files::refuseAsOutput(projectDir, output);
}

int writeOutput(const QString &output, const QByteArray &bytes, CliStreams io)
{
    if (isStandardOutput(output)) {
        // Text already queued on the stream is flushed first so that it cannot land after the raw
        // bytes.
        io.out.flush();
#ifdef Q_OS_WIN
        // The bytes go out as made: text mode would turn each LF into CR LF.
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        // A short write or a failed flush is reported with the C library's error text for errno.
        if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) != std::size_t(bytes.size())
            || std::fflush(stdout) != 0) {
            io.err << "tessiva-cli: cannot write to standard output: " << QString::fromLocal8Bit(std::strerror(errno))
                   << '\n';
            return ExitRefused;
        }
        return ExitOk;
    }
    if (const Result<void> failed = writeFileAtomically(output, bytes); !failed.ok()) {
        io.err << "tessiva-cli: " << failed.error().englishText() << '\n';
        return ExitRefused;
    }
    // Only a file output prints its absolute path. For "-", standard output carries the bytes
    // alone.
    io.out << QDir::toNativeSeparators(QFileInfo(output).absoluteFilePath()) << '\n';
    return ExitOk;
}
