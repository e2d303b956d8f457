// The module tree as the game's "treedata" block gives it: one line per editor handle, in the order
// the handles were made, each the entity's path below the world with "|" between the names.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

struct TreeEntry
{
    QString path;   // as the game names it: "Flower0|Model"
    QString name;   // the last name of the path
    int parent = -1; // index of the nearest listed ancestor in the entries, -1 at the top
};

// The entries of a "treedata" payload in the payload's order; empty lines are skipped. An entry
// whose parent is not listed hangs from its nearest listed ancestor, or from the top.
QVector<TreeEntry> ParseTreeData(const QByteArray& payload);

// Lines of a block payload: every line ends in CR LF; a last line without one is taken as well.
QVector<QByteArray> SplitBlockLines(const QByteArray& payload);
// The names of a block that lists one per line ("entitytypelist", "materiallist"), empty lines left out.
QStringList BlockNames(const QByteArray& payload);
