#include "core/shell/app_state.h"

#include "core/shell/configurations.h"
#include "core/shell/project_files.h"

#include <QDir>
#include <QFileInfo>

AppState appStateFor(const QString &dirProgram)
{
    AppState s;
    s.dirProgram = QDir::cleanPath(dirProgram);
    s.dirMaster = s.dirProgram + QStringLiteral("/MASTER");
    s.dirProjects = s.dirProgram + QStringLiteral("/PROJECTS");
    s.dirLanguage = s.dirProgram + QStringLiteral("/LANGUAGE");
    return s;
}

AppState startUp(const QString &dirProgram)
{
    AppState s = appStateFor(dirProgram);
    for (const QString &dir : {s.dirMaster, s.dirProjects, s.dirLanguage})
        QDir().mkpath(dir);
    s.settings = readSettings(s.settingsFile());

    const QString &name = s.settings.nameProject;
    const QString folder = s.dirProjects + u'/' + name;
    if (!name.isEmpty() && isSafeConfigurationName(name) && QFileInfo(folder).isDir())
        s.pathProject = folder;
    Set_Files(s);
    return s;
}

void openProject(AppState &state, const QString &name)
{
    state.settings.nameProject = name;
    state.pathProject = name.isEmpty() ? QString() : state.dirProjects + u'/' + name;
    Set_Files(state);
}

void Set_Files(AppState &state)
{
    const auto inProject = [&](const char *name) { return state.pathProject + u'/' + QLatin1StringView(name); };
    state.fileParGen = inProject(project_files::communication);
    state.fileModbusAccess = inProject(project_files::requests);
    state.fileBacnetAccess = inProject(project_files::objects);
}
