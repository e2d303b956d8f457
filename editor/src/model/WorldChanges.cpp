/*
 * Tells whether the values the game reports differ from those last known. reset() fills the known
 * values from a world file through ReadWorldEntities; take() compares each reported group with
 * them and then stores it in their place. Each stored entry remembers whether it came from the
 * file, which decides if texts are compared.
 */
#include "model/WorldChanges.h"

#include <cmath>

namespace
{

// Both numbers as the game writes them with ten decimals of a float: a value read from a file and
// written again may differ in the last places.
bool SameNumber(double a, double b)
{
    // The tolerance is absolute up to 1 and relative above it: 0.5 may be off by 0.0001, 2000 by
    // 0.2.
    return std::fabs(a - b) <= 1e-4 * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
}

bool SameValue(const PropertyRow& known, const PropertyRow& now, bool numbersOnly)
{
    if (known.isText || now.isText)
        return numbersOnly || (known.isText == now.isText && known.text == now.text);
    if (known.values.size() != now.values.size())
        return false;
    for (qsizetype i = 0; i < known.values.size(); ++i)
    {
        if (!SameNumber(known.values[i], now.values[i]))
            return false;
    }
    return true;
}

const PropertyRow* FindRow(const QVector<PropertyRow>& rows, const QString& name)
{
    for (const PropertyRow& row : rows)
    {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

// The entity name of a section's opening line '> "name"', or empty when the line is none.
QString SectionName(const QByteArray& line)
{
    if (!line.startsWith("> \"") || !line.endsWith('"') || line.size() < 4)
        return QString();
    return QString::fromUtf8(line.mid(3, line.size() - 4));
}

} // namespace

QHash<QString, QVector<PropertyRow>> ReadWorldEntities(const QByteArray& worldFile)
{
    QHash<QString, QVector<PropertyRow>> entities;
    QString current;
    int depth = 0;
    for (const QByteArray& untrimmed : worldFile.split('\n'))
    {
        const QByteArray line = untrimmed.trimmed();
        if (line.startsWith('>'))
        {
            // Only the outermost section sets the name; deeper ones just raise the depth, which
            // keeps their rows out of the entity around them.
            if (depth++ == 0)
                current = SectionName(line);
            continue;
        }
        if (line == "<")
        {
            // A stray "<" at the top is ignored, so the depth cannot go below zero.
            if (depth > 0 && --depth == 0)
                current.clear();
            continue;
        }
        PropertyRow row;
        if (depth == 1 && !current.isEmpty() && ParsePropertyLine(line, &row))
            entities[current].append(row);
    }
    return entities;
}

void WorldChanges::reset(const QByteArray& worldFile)
{
    known.clear();
    const QHash<QString, QVector<PropertyRow>> entities = ReadWorldEntities(worldFile);
    for (auto it = entities.cbegin(); it != entities.cend(); ++it)
        known.insert(it.key(), Known{it.value(), true});
}

bool WorldChanges::take(const QVector<PropertyGroup>& groups)
{
    bool changed = false;
    for (const PropertyGroup& group : groups)
    {
        const auto found = known.constFind(group.path);
        if (found != known.cend())
        {
            for (const PropertyRow& row : group.rows)
            {
                const PropertyRow* before = FindRow(found->rows, row.name);
                // A property or entity not known before is recorded but does not count as a
                // change.
                if (before != nullptr && !SameValue(*before, row, found->fromFile))
                    changed = true;
            }
        }
        // Done for every group, even once a change is found, so the same move is not reported
        // again by the next call. It follows the loop because inserting may invalidate found.
        known.insert(group.path, Known{group.rows, false});
    }
    return changed;
}
