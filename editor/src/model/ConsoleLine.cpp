#include "model/ConsoleLine.h"

ConsoleLineKind KindOfConsoleLine(const QString& line)
{
    // "Source[TYPE]: Error: text" or "Error: text": the word stands first or right after ": ".
    const auto marks = [&](const QString& word) {
        return line.startsWith(word) || line.contains(QStringLiteral(": ") + word);
    };
    if (marks(QStringLiteral("Error: ")))
        return ConsoleLineKind::Error;
    if (marks(QStringLiteral("Warning: ")))
        return ConsoleLineKind::Warning;
    return ConsoleLineKind::Plain;
}
