#include "model/WorldList.h"

#include <QDir>

QStringList WorldNames(const QString& dataFolder)
{
    QDir data(dataFolder);
    QString worldsFolder;
    for (const QString& entry : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    {
        if (entry.compare(QLatin1String("Worlds"), Qt::CaseInsensitive) == 0)
        {
            worldsFolder = data.filePath(entry);
            break;
        }
    }
    QStringList names;
    if (worldsFolder.isEmpty())
        return names;
    const QDir worlds(worldsFolder);
    for (const QString& file : worlds.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    {
        if (file.startsWith(QLatin1Char('#')) || !file.endsWith(QLatin1String(".zsc"), Qt::CaseInsensitive))
            continue;
        names.append(file.left(file.size() - 4));
    }
    return names;
}
