/*
 * Finds the world files under the data folder. Both public functions get the folder from
 * WorldsFolder, which looks on disk at each call, and match names in any letter case.
 */
#include "model/WorldList.h"

#include <QDir>

namespace
{

QString WorldsFolder(const QString& dataFolder)
{
    const QDir data(dataFolder);
    for (const QString& entry : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    {
        if (entry.compare(QLatin1String("Worlds"), Qt::CaseInsensitive) == 0)
            return data.filePath(entry);
    }
    return QString();
}

} // namespace

QString WorldFilePath(const QString& dataFolder, const QString& name)
{
    const QString worldsFolder = WorldsFolder(dataFolder);
    if (worldsFolder.isEmpty())
        return QString();
    const QDir worlds(worldsFolder);
    const QString file = name + QStringLiteral(".zsc");
    for (const QString& entry : worlds.entryList(QDir::Files, QDir::Name))
    {
        if (entry.compare(file, Qt::CaseInsensitive) == 0)
            return worlds.filePath(entry);
    }
    // No file matches, so this is the path the name would have, spelled as given; the caller
    // cannot take the file's existence for granted.
    return worlds.filePath(file);
}

QStringList WorldNames(const QString& dataFolder)
{
    const QString worldsFolder = WorldsFolder(dataFolder);
    QStringList names;
    if (worldsFolder.isEmpty())
        return names;
    const QDir worlds(worldsFolder);
    for (const QString& file : worlds.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    {
        if (file.startsWith(QLatin1Char('#')) || !file.endsWith(QLatin1String(".zsc"), Qt::CaseInsensitive))
            continue;
        // Four is the length of ".zsc": "Field_01.ZSC" gives "Field_01".
        names.append(file.left(file.size() - 4));
    }
    return names;
}
