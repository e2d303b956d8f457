// The world editor's side of the editor link: the input, cut into pieces as the socket might deliver
// it (each piece as long as its first byte says), taken by the editor's frame reader; every block it
// yields goes through each of the editor's block readers (module tree, property groups, name lists,
// console lines), whatever its name, and the property groups through the change watch.
#include "link/GameBlockReader.h"
#include "model/ConsoleLine.h"
#include "model/EntityProperties.h"
#include "model/ModuleTree.h"
#include "model/WorldChanges.h"

#include <cstddef>
#include <cstdint>

namespace
{

// The main window builds the tree by hanging each entry under the item of its parent's index: a
// parent that is not an earlier entry would be a crash there.
void CheckTree(const QVector<TreeEntry>& entries)
{
    for (qsizetype i = 0; i < entries.size(); ++i)
    {
        if (entries[i].parent < -1 || entries[i].parent >= i)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GameBlockReader reader;
    QVector<GameBlock> blocks;
    std::size_t at = 0;
    while (at < size)
    {
        const std::size_t piece = 1 + data[at] % 64;
        const std::size_t length = piece < size - at ? piece : size - at;
        if (reader.take(reinterpret_cast<const char*>(data) + at, static_cast<qsizetype>(length), blocks) !=
            GameBlockReader::Result::Ok)
            break;
        at += length;
    }
    WorldChanges changes;
    for (const GameBlock& block : blocks)
    {
        CheckTree(ParseTreeData(block.payload));
        changes.take(ParseEntityProperties(block.payload));
        (void)BlockNames(block.payload);
        (void)KindOfConsoleLine(QString::fromUtf8(block.payload));
    }
    return 0;
}
