/*
 * Turns the game's property block into groups of rows. ParseEntityProperties walks the lines with
 * a single index, takes a path and a type, and hands the lines up to the next separator to
 * ParsePropertyLine, which pulls words off with NextWord. A line that does not parse is dropped
 * without ending its group.
 */
#include "model/EntityProperties.h"

#include "model/ModuleTree.h"

namespace
{

const QByteArray GroupSeparator = "***";

// The next word of the line from *at: a quoted one up to its closing quote (or the line's end),
// or one up to the next blank. Empty at the end of the line.
QByteArray NextWord(const QByteArray& line, qsizetype* at, bool* quoted)
{
    while (*at < line.size() && (line[*at] == ' ' || line[*at] == '\t'))
        ++*at;
    *quoted = false;
    if (*at >= line.size())
        return QByteArray();
    if (line[*at] == '"')
    {
        *quoted = true;
        const qsizetype close = line.indexOf('"', *at + 1);
        const qsizetype end = close < 0 ? line.size() : close;
        const QByteArray word = line.mid(*at + 1, end - *at - 1);
        *at = close < 0 ? line.size() : close + 1;
        return word;
    }
    qsizetype end = *at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t')
        ++end;
    const QByteArray word = line.mid(*at, end - *at);
    *at = end;
    return word;
}

} // namespace

bool ParsePropertyLine(const QByteArray& line, PropertyRow* row)
{
    if (!line.startsWith("sp "))
        return false;
    qsizetype at = 3;
    bool quoted = false;
    const QByteArray name = NextWord(line, &at, &quoted);
    if (!quoted || name.isEmpty())
        return false;
    *row = PropertyRow();
    row->name = QString::fromUtf8(name);
    for (;;)
    {
        const QByteArray word = NextWord(line, &at, &quoted);
        // An empty word alone does not mean the end: "" in quotes is a valid empty text, and only
        // the quoted flag tells the two apart.
        if (word.isEmpty() && !quoted)
            break;
        if (quoted)
        {
            row->isText = true;
            row->text = QString::fromUtf8(word);
            return true;
        }
        bool number = false;
        const double value = word.toDouble(&number);
        // One word that is no number rejects the whole line. The row is already partly filled by
        // then, so it counts only when the result is true.
        if (!number)
            return false;
        row->values.append(value);
        row->valueTexts.append(QString::fromLatin1(word));
    }
    return true;
}

QVector<PropertyGroup> ParseEntityProperties(const QByteArray& payload)
{
    QVector<PropertyGroup> groups;
    const QVector<QByteArray> lines = SplitBlockLines(payload);
    qsizetype i = 0;
    while (i < lines.size())
    {
        PropertyGroup group;
        // "Flower0/Model" becomes "Flower0|Model", the form the tree uses.
        group.path = QString::fromUtf8(lines[i++]).replace(QLatin1Char('/'), QLatin1Char('|'));
        // A group of a path alone keeps an empty type; taking the separator as its type would run
        // it into the next group.
        if (i < lines.size() && lines[i] != GroupSeparator)
            group.type = QString::fromUtf8(lines[i++]);
        for (; i < lines.size() && lines[i] != GroupSeparator; ++i)
        {
            PropertyRow row;
            if (ParsePropertyLine(lines[i], &row))
                group.rows.append(row);
        }
        if (i < lines.size())
            ++i; // the separator
        groups.append(group);
    }
    return groups;
}
