#include "core/shell/configurations.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

bool isSafeConfigurationName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        // Separators and the drive colon change where the folder goes; the
        // others are characters Windows file systems cannot hold, and a
        // configuration must move between machines.
        if (c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"'
            || c == u'<' || c == u'>' || c == u'|')
            return false;
    }
    return true;
}

std::optional<NewConfigurationRefusal> createConfiguration(const QString &dirProjects, const QString &name)
{
    if (name.isEmpty())
        return NewConfigurationRefusal::EmptyName;
    if (!isSafeConfigurationName(name))
        return NewConfigurationRefusal::CannotCreate;
    const QString folder = dirProjects + u'/' + name;
    if (QFileInfo::exists(folder))
        return NewConfigurationRefusal::AlreadyExists;
    if (!QDir(dirProjects).mkdir(name))
        return NewConfigurationRefusal::CannotCreate;
    QDir().mkpath(folder + QStringLiteral("/bin"));  // a failure here is met by the build
    return std::nullopt;
}

QStringList listConfigurations(const QString &dirProjects)
{
    QStringList names = QDir(dirProjects).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

int Search_Open_Conf(const QStringList &names, const QString &current)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(current, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
