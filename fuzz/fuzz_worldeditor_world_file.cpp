// The world editor's reader of world files: the entity sections it compares the game's values with,
// then the same input's "sp" lines taken as one property group of every entity the file names.
#include "model/EntityProperties.h"
#include "model/WorldChanges.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    WorldChanges changes;
    changes.reset(file);
    QVector<PropertyGroup> groups;
    const QHash<QString, QVector<PropertyRow>> entities = ReadWorldEntities(file);
    for (auto it = entities.cbegin(); it != entities.cend(); ++it)
        groups.append(PropertyGroup{it.key(), QString(), it.value()});
    changes.take(groups);
    return 0;
}
