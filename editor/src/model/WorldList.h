// The worlds the designer can open: the names of the data folder's "Worlds/*.zsc", without the
// backups the game keeps when it saves over a world ("#<name><stamp>.zsc").
#pragma once

#include <QString>
#include <QStringList>

// Sorted names without the ".zsc"; empty when the folder has none. The folder's name is matched in
// any letter case, as the game finds it.
QStringList WorldNames(const QString& dataFolder);

// The file of the named world in the data folder's worlds folder (found in any letter case); empty
// when there is no worlds folder.
QString WorldFilePath(const QString& dataFolder, const QString& name);
