/*
 * Sorts a path into one of three kinds and turns two paths of a kind into differences.
 * comparedKind decides by what the path is and which known files a folder holds.
 * differencesBetween hands two configuration folders to diffProjects, and decodes bank files or
 * bin folders before comparing them bank by bank. Both paths are read as the one kind passed in,
 * so the caller finds the kind first.
 */
#include "core/image/compare.h"

#include "core/image/bank_diff.h"
#include "core/image/project_diff.h"

#include "core/shell/project_files.h"

#include <QDir>
#include <QFileInfo>

std::optional<ComparedKind> comparedKind(const QString &path)
{
    const QFileInfo info(path);
    // Any regular file counts as a bank file whatever its name or size; nothing here looks inside
    // it.
    if (info.isFile())
        return ComparedKind::BankFile;
    if (!info.isDir())
        return std::nullopt;
    const QDir dir(path);
    const auto holds = [&dir](const QString &name) { return QFileInfo::exists(dir.filePath(name)); };
    const QStringList projectFiles = {QString::fromLatin1(project_files::communication), QString::fromLatin1(project_files::requests),
                                      QString::fromLatin1(project_files::objects)};
    // Project files are looked for first, so a folder that holds both project and bank files is a
    // configuration.
    if (std::any_of(projectFiles.begin(), projectFiles.end(), holds))
        return ComparedKind::ProjectFolder;
    const QStringList banks = bankFileNames();
    if (std::any_of(banks.begin(), banks.end(), holds))
        return ComparedKind::BinFolder;
    return std::nullopt;
}

Result<Differences> differencesBetween(ComparedKind kind, const QString &before, const QString &after)
{
    if (kind == ComparedKind::ProjectFolder)
        return diffProjects(before, after);
    const auto decode = [kind](const QString &path) { return kind == ComparedKind::BankFile ? decodeBankFile(path) : decodeBankFolder(path); };
    // `before` is decoded and checked before `after` is read, so when both fail only the first
    // one's error comes back.
    const Result<BankDecode> was = decode(before);
    if (!was)
        return was.error();
    const Result<BankDecode> is = decode(after);
    if (!is)
        return is.error();
    // For a single file, only the first bank of each decode is compared.
    if (kind == ComparedKind::BankFile)
        return diffBanks(was->banks.front(), is->banks.front());
    return diffBankSets(*was, *is);
}
