/*
 * Works out where the program keeps its folders and files, and builds the state for the run.
 * appStateFor only derives the MASTER, PROJECTS, LANGUAGE and TEMPLATES paths from a folder, while
 * startUp also creates them, reads the settings and reopens the remembered configuration.
 * openProject and Set_Files keep the three file paths in step with pathProject.
 * chooseProgramFolder picks between the executable's folder and the per-user data folder, using
 * isInstalled and missingProgramParts (which creates folders as it checks), and seeds a chosen
 * data folder with the shipped files. programFolderNotice then turns that choice into the message
 * shown at start-up.
 */
#include "core/shell/app_state.h"

#include "core/shell/configurations.h"
#include "core/shell/file_io.h"
#include "core/shell/project_files.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int Program_Folder_Moved = 1669;
constexpr int Program_Folder_Unusable = 1670;
constexpr int Data_Folder_Of_Installed_Program = 1671;
// Each shipped file larger than 16 MiB is not read, so it is not copied either.
constexpr qint64 Max_Language_File = qint64(16) * 1024 * 1024;

// The shipped files (languages, example templates) the data folder lacks; the user's own stay.
void copyShippedFiles(const QString &from, const QString &to)
{
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files)) {
        const QString target = QDir(to).filePath(name);
        // A file already present in the target is never overwritten, so edits the user made to a
        // language or template survive every start.
        if (QFileInfo::exists(target))
            continue;
        // A file that fails to read, or is over the size cap, is skipped without a message, as is
        // a failed write.
        if (const Result<QByteArray> bytes = readRegularFile(source.filePath(name), Max_Language_File))
            (void)writeFileAtomically(target, *bytes);  // a language left out only narrows the choice
    }
}

QString installedLanguageFolder(const QString &executableDir)
{
    return QDir::cleanPath(executableDir + u'/' + installedDataRelativePath() + QStringLiteral("/LANGUAGE"));
}

QString installedTemplateFolder(const QString &executableDir)
{
    return QDir::cleanPath(executableDir + u'/' + installedDataRelativePath() + QStringLiteral("/TEMPLATES"));
}

// Installed (as under /usr): the shipped languages below the prefix, none beside the executable.
bool isInstalled(const QString &executableDir)
{
    // A LANGUAGE folder beside the executable always means "not installed", even when the
    // installed data folder also exists.
    return !QFileInfo(appStateFor(executableDir).dirLanguage).isDir()
        && QFileInfo(installedLanguageFolder(executableDir)).isDir();
}

} // namespace

AppState appStateFor(const QString &dirProgram)
{
    AppState s;
    s.dirProgram = QDir::cleanPath(dirProgram);
    s.dirMaster = s.dirProgram + QStringLiteral("/MASTER");
    s.dirProjects = s.dirProgram + QStringLiteral("/PROJECTS");
    s.dirLanguage = s.dirProgram + QStringLiteral("/LANGUAGE");
    s.dirTemplates = s.dirProgram + QStringLiteral("/TEMPLATES");
    return s;
}

AppState startUp(const QString &dirProgram)
{
    AppState s = appStateFor(dirProgram);
    for (const QString &dir : {s.dirMaster, s.dirProjects, s.dirLanguage, s.dirTemplates})
        QDir().mkpath(dir);
    s.settings = readSettings(s.settingsFile());

    const QString &name = s.settings.nameProject;
    const QString folder = s.dirProjects + u'/' + name;
    // The remembered name is kept in the settings either way. If the name fails the check or its
    // folder is gone, pathProject stays empty and hasProject() is false.
    if (!name.isEmpty() && isSafeConfigurationName(name) && QFileInfo(folder).isDir())
        s.pathProject = folder;
    Set_Files(s);
    return s;
}

void openProject(AppState &state, const QString &name)
{
    state.settings.nameProject = name;
    // Neither the name nor the folder is checked here, unlike in startUp.
    state.pathProject = name.isEmpty() ? QString() : state.dirProjects + u'/' + name;
    Set_Files(state);
}

void Set_Files(AppState &state)
{
    // With no configuration open, pathProject is empty, so every path begins with a bare "/"
    // followed by the file name.
    const auto inProject = [&](const char *name) { return state.pathProject + u'/' + QLatin1StringView(name); };
    state.fileParGen = inProject(project_files::communication);
    state.fileModbusAccess = inProject(project_files::requests);
    state.fileBacnetAccess = inProject(project_files::objects);
}

QStringList missingProgramParts(const QString &dir)
{
    const AppState s = appStateFor(dir);
    QStringList missing;
    for (const QString &folder : {s.dirMaster, s.dirProjects, s.dirLanguage, s.dirTemplates}) {
        // mkpath reporting success is not enough on its own: the isDir check also catches a path
        // that exists as something other than a folder.
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
            missing.append(QDir::toNativeSeparators(folder));
    }
    // The settings file is replaced atomically: its folder must take a new file.
    const QFileInfo settings(s.settingsFile());
    // The settings file can only be replaced atomically when the program folder itself is
    // writable; a settings path that exists as a non-file is also reported.
    if ((settings.exists() && !settings.isFile()) || !QFileInfo(s.dirProgram).isWritable())
        missing.append(QDir::toNativeSeparators(s.settingsFile()));
    return missing;
}

QString installedDataRelativePath()
{
    return QStringLiteral(TESSIVA_INSTALLED_DATA);
}

QString shippedLanguageFolder(const QString &executableDir)
{
    return isInstalled(executableDir) ? installedLanguageFolder(executableDir) : appStateFor(executableDir).dirLanguage;
}

QString shippedTemplateFolder(const QString &executableDir)
{
    return isInstalled(executableDir) ? installedTemplateFolder(executableDir) : appStateFor(executableDir).dirTemplates;
}

ProgramFolderChoice chooseProgramFolder(const QString &executableDir, const QString &userDataDir)
{
    ProgramFolderChoice choice;
    choice.dir = QDir::cleanPath(executableDir);
    choice.installed = isInstalled(choice.dir);
    if (!choice.installed)
        choice.notCreated = missingProgramParts(choice.dir);
    // Returns the executable's folder when it is usable. It also returns when no data folder is
    // given, leaving fallback empty so that usesFallback() is false.
    if ((!choice.installed && choice.notCreated.isEmpty()) || userDataDir.isEmpty())
        return choice;
    choice.fallback = QDir::cleanPath(userDataDir);
    // Measured before missingProgramParts creates PROJECTS; otherwise every start would look like
    // the first.
    choice.fallbackIsNew = !QFileInfo(appStateFor(choice.fallback).dirProjects).isDir();
    QDir().mkpath(choice.fallback);
    choice.fallbackNotCreated = missingProgramParts(choice.fallback);
    // For a program that is not installed, with both folders unusable, the executable's folder is
    // kept. An installed program moves on to the data folder even when parts of it are missing.
    if (!choice.installed && !choice.fallbackNotCreated.isEmpty())
        return choice;  // nowhere better: the executable's folder, with what it holds
    // For an installed program the files come from the installed data path, otherwise from the
    // folders beside the executable.
    copyShippedFiles(shippedLanguageFolder(executableDir), appStateFor(choice.fallback).dirLanguage);
    copyShippedFiles(shippedTemplateFolder(executableDir), appStateFor(choice.fallback).dirTemplates);
    choice.dir = choice.fallback;
    return choice;
}

std::optional<CatalogueMessage> programFolderNotice(const ProgramFolderChoice &choice)
{
    const QString fallback = QDir::toNativeSeparators(choice.fallback);
    if (choice.usesFallback()) {
        if (!choice.installed) {
            // "The program folder cannot be written: %1 cannot be created. Configurations, … are kept in %2 instead; …"
            return CatalogueMessage::filled(Program_Folder_Moved,
                                            QStringList{choice.notCreated.join(QStringLiteral(", ")), fallback});
        }
        // An installed program whose data folder already existed gets no notice.
        if (!choice.fallbackIsNew)
            return std::nullopt;
        // "Configurations, settings, languages and the firmware files (MASTER) are kept in %1; …"
        return CatalogueMessage::filled(Data_Folder_Of_Installed_Program, QStringList{fallback});
    }
    // Without a usable fallback, an installed program reports what its data folder lacks, and any
    // other program reports what its own folder lacks.
    const QStringList &notCreated = choice.installed ? choice.fallbackNotCreated : choice.notCreated;
    if (notCreated.isEmpty())
        return std::nullopt;
    // "%1 cannot be created, and the data folder %2 cannot be written either: … not be saved. …"
    return CatalogueMessage::filled(Program_Folder_Unusable, QStringList{notCreated.join(QStringLiteral(", ")), fallback});
}
