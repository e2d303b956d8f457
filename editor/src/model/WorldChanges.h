// Whether the world in the game differs from the one last opened or saved, as far as the property
// values the game reports tell: a move or turn in the game's view changes an entity's Position or
// Direction without a line from the editor, and the editor learns of it only from the next
// "entityproperties". The values to compare with come from the world file's entity sections (so
// that an entity dragged before it was ever selected counts too) and from every group seen since.
#pragma once

#include "model/EntityProperties.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

// The top-level entity sections of a world file ('> "name"', its "sp" lines, '<'), by entity name.
// Lines outside a section (the world's own properties, the spawn lines) and nested sections are
// skipped; a section without its closing line ends with the file.
QHash<QString, QVector<PropertyRow>> ReadWorldEntities(const QByteArray& worldFile);

class WorldChanges
{
public:
    // Forgets what was known and starts from the entities of the world file as opened or saved.
    void reset(const QByteArray& worldFile);
    // True when a group holds a value other than the one known for its entity (numbers compared
    // with a small tolerance, as the file and the game round them alike); the groups' values are
    // known from now on.
    bool take(const QVector<PropertyGroup>& groups);

private:
    struct Known
    {
        QVector<PropertyRow> rows;
        bool fromFile = false; // only numbers are compared: a file writes texts as it likes
    };
    QHash<QString, Known> known;
};
