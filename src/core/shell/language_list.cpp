/*
 * Lists the writable .lng files of a language folder and lays them out six to a page. Slot s of
 * page p maps to list index 6(p-1)+s-1, and namesOnPage walks the slots until the first empty one.
 * flagPicture picks the picture for one language.
 */
#include "core/shell/language_list.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace languages {

QStringList Create_Lang_List(const QString &dirLanguage)
{
    QStringList files;
    const QFileInfoList entries =
        QDir(dirLanguage).entryInfoList({QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : entries) {
        // Read-only files are left out, as Windows' attribute filter does.
        if (!info.isFile() || !(info.permissions() & QFileDevice::WriteOwner))
            continue;
        files.append(info.fileName());
    }
    // Case-insensitive order, with a case-sensitive tiebreak so that names differing only in case
    // still get a fixed order.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return files;
}

int pageCount(int fileCount)
{
    // Rounds up: 7 files give (7+5)/6 = 2 pages, and 0 files give 0.
    return (fileCount + Slots_Per_Page - 1) / Slots_Per_Page;
}

QString nameAtSlot(const QStringList &files, int page, int slot)
{
    const int index = Slots_Per_Page * (page - 1) + slot - 1;
    if (page < 1 || slot < 1 || slot > Slots_Per_Page || index >= files.size())
        return {};
    // Drops the four characters of ".lng". With 7 files, page 2 slot 1 is index 6, the last file.
    return files[index].chopped(4);
}

QStringList namesOnPage(const QStringList &files, int page)
{
    QStringList names;
    for (int slot = 1; slot <= Slots_Per_Page; ++slot) {
        const QString name = nameAtSlot(files, page, slot);
        if (name.isEmpty())
            break;
        names.append(name);
    }
    return names;
}

std::optional<QString> flagPicture(const QString &dirLanguage, const QString &name)
{
    const QString own = dirLanguage + u'/' + name + QStringLiteral(".bmp");
    if (QFileInfo::exists(own))
        return own;
    const QString fallback = dirLanguage + QStringLiteral("/DefaultFlag.bmp");
    if (QFileInfo::exists(fallback))
        return fallback;
    return std::nullopt;
}

} // namespace languages
