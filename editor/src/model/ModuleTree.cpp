/*
 * Cuts block payloads into lines and builds the tree's entries from them. ParseTreeData goes
 * through the lines once, noting each path's index, and looks up parents among the entries already
 * read.
 */
#include "model/ModuleTree.h"

#include <QHash>

QVector<QByteArray> SplitBlockLines(const QByteArray& payload)
{
    QVector<QByteArray> lines;
    qsizetype start = 0;
    while (start < payload.size())
    {
        qsizetype end = payload.indexOf("\r\n", start);
        if (end < 0)
            end = payload.size();
        lines.append(payload.mid(start, end - start));
        start = end + 2;
    }
    return lines;
}

QStringList BlockNames(const QByteArray& payload)
{
    QStringList names;
    for (const QByteArray& line : SplitBlockLines(payload))
    {
        if (!line.isEmpty())
            names.append(QString::fromUtf8(line));
    }
    return names;
}

QVector<TreeEntry> ParseTreeData(const QByteArray& payload)
{
    QVector<TreeEntry> entries;
    QHash<QString, int> byPath;
    for (const QByteArray& line : SplitBlockLines(payload))
    {
        if (line.isEmpty())
            continue;
        TreeEntry entry;
        entry.path = QString::fromUtf8(line);
        const qsizetype cut = entry.path.lastIndexOf(QLatin1Char('|'));
        entry.name = cut < 0 ? entry.path : entry.path.mid(cut + 1);
        // For "A|B|C" this tries "A|B", then "A", and stops at the first one listed; with no "|"
        // left the parent stays -1.
        for (QString ancestor = entry.path; entry.parent < 0;)
        {
            const qsizetype at = ancestor.lastIndexOf(QLatin1Char('|'));
            if (at < 0)
                break;
            ancestor.truncate(at);
            entry.parent = byPath.value(ancestor, -1);
        }
        // Must come before the append, while size() is still the index this entry is about to get.
        byPath.insert(entry.path, static_cast<int>(entries.size()));
        entries.append(entry);
    }
    return entries;
}
