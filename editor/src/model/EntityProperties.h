// The properties of the selection as the game's "entityproperties" block gives them: one group per
// entity, separated by "***" lines; each group is the entity's path below the world with "/"
// between the names (the world's own name for the world), its module type, and one "sp" line per
// property: the name in double quotes, then a text in double quotes or numbers with ten decimals.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

struct PropertyRow
{
    QString name;
    bool isText = false;
    QString text;           // for a text property
    QVector<double> values; // for a number property
    QStringList valueTexts; // the numbers as the game wrote them
};

struct PropertyGroup
{
    QString path;     // with "|" between the names, as the tree and "SelectEntity" name it
    QString type;     // the module type, "WAYPOINT"
    QVector<PropertyRow> rows;
};

// The groups in the payload's order: the first is the current entity (or the world), the others
// the rest of the selection. Lines that are no "sp" line of a property are skipped.
QVector<PropertyGroup> ParseEntityProperties(const QByteArray& payload);

// One "sp" line: false when it is none.
bool ParsePropertyLine(const QByteArray& line, PropertyRow* row);
