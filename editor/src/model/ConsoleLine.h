// What a console line of the game is, as its displayed text tells: the console writes "Error: " or
// "Warning: " after the source's decoration.
#pragma once

#include <QString>

enum class ConsoleLineKind
{
    Plain,
    Warning,
    Error
};

ConsoleLineKind KindOfConsoleLine(const QString& line);
