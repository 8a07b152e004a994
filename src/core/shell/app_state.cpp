#include "core/shell/app_state.h"

#include "core/shell/configurations.h"
#include "core/shell/integer_parse.h"
#include "core/shell/xml_file.h"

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
    state.fileParGen = state.pathProject + QStringLiteral("/ParGen.xml");
    state.fileModbusAccess = state.pathProject + QStringLiteral("/ModbusTCPM_SetAccess.xml");
    state.fileBacnetAccess = state.pathProject + QStringLiteral("/ModbusTCPM_BACnet_SetAccess.xml");
}

int Get_Type_BACnet(const QString &fileParGen)
{
    if (!QFileInfo(fileParGen).isFile())
        return 0;
    const Result<XmlDocument> doc = loadXmlFile(fileParGen);
    if (!doc)
        return 0;
    return parseIntegerOr(childText(rootElement(**doc), "BACnet_Type"), 0);
}
