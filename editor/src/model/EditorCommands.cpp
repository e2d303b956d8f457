/*
 * Builds the script lines that drive the game's editor module and recognises two of them when the
 * designer types them. Property, creation and world lines come back empty when their text cannot
 * be sent, so a caller has to test for that before sending. Texts pass through CanQuote and
 * Quoted, numbers through parseNumbers and then formatNumber, world names through
 * worldNameProblem. Nothing is remembered between calls.
 */
#include "model/EditorCommands.h"

#include <QRegularExpression>

namespace EditorCommands
{

namespace
{

const QString EditorPath = QStringLiteral("*/Editor/");

bool CanQuote(const QString& text)
{
    // Quoted adds no escapes, so a double quote inside the text would close it early. An empty
    // text passes here; callers that need one filled check that themselves.
    return !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\'')) &&
           !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString functionModeName(FunctionMode mode)
{
    // Indexed by the enum's value, so the order must match FunctionMode: Move is 3 and gives
    // "fm_move". A mode added there without a name here would shift the names or read past the
    // table.
    static const char* const names[] = {"fm_none", "fm_select", "fm_camera", "fm_move", "fm_rotate", "fm_create", "fm_connect"};
    return QString::fromLatin1(names[static_cast<int>(mode)]);
}

const QStringList& viewSwitches()
{
    static const QStringList names = {
        QStringLiteral("View_Entities"),   QStringLiteral("View_EntityNames"),  QStringLiteral("View_Physics"),
        QStringLiteral("View_Models"),     QStringLiteral("View_Helpers"),      QStringLiteral("View_HelperObjects"),
        QStringLiteral("View_Wireframe"),  QStringLiteral("View_Textures"),     QStringLiteral("View_Materials"),
        QStringLiteral("View_Particles"),  QStringLiteral("View_Lighting"),     QStringLiteral("View_PostProcessing"),
        QStringLiteral("View_SubObjects"), QStringLiteral("View_Nulls"),        QStringLiteral("View_Connections")};
    return names;
}

QString editMode(bool edit)
{
    return EditorPath + QStringLiteral("EditMode ") + (edit ? QLatin1Char('1') : QLatin1Char('0'));
}

QString functionMode(FunctionMode mode)
{
    return EditorPath + QStringLiteral("FunctionMode ") + functionModeName(mode);
}

QString selectEntity(const QString& treePath)
{
    return EditorPath + QStringLiteral("SelectEntity ") + Quoted(treePath);
}

QString sendSelectInfo()
{
    return EditorPath + QStringLiteral("SendSelectInfo");
}

QString disconnectSelected()
{
    return EditorPath + QStringLiteral("DisconnectSelected");
}

QString setSwitch(const QString& name, bool on)
{
    return EditorPath + QStringLiteral("sp ") + name + (on ? QStringLiteral(" 1") : QStringLiteral(" 0"));
}

QString setCreateParams(const QString& className, const QString& name)
{
    // An empty entity name yields no line, while an empty class name is let through and goes out
    // as "".
    if (!CanQuote(className) || !CanQuote(name) || name.isEmpty())
        return QString();
    return EditorPath + QStringLiteral("SetCreateParams ") + Quoted(className) + QLatin1Char(' ') + Quoted(name);
}

QString loadWorld(const QString& name)
{
    // An empty problem means the name is good, so the line is built in exactly that case.
    return worldNameProblem(name).isEmpty() ? QStringLiteral("*/LoadWorld ") + Quoted(name) : QString();
}

QString saveWorld(const QString& name)
{
    return worldNameProblem(name).isEmpty() ? QStringLiteral("*/SaveWorld ") + Quoted(name) : QString();
}

QString quit()
{
    return QStringLiteral("quit");
}

namespace
{

// The one argument of the line when it is "*/Editor/<command> <argument>", blanks aside; else empty.
QString ArgumentOf(const QString& line, const QString& command)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '));
    if (words.size() != 2 || words[0] != EditorPath + command)
        return QString();
    return words[1];
}

} // namespace

int editModeSetBy(const QString& line)
{
    const QString argument = ArgumentOf(line, QStringLiteral("EditMode"));
    // Compared as text, so "01" gives -1, and so does the empty string ArgumentOf returns for a
    // foreign line.
    if (argument == QLatin1String("0") || argument == QLatin1String("1"))
        return argument.toInt();
    return -1;
}

int functionModeSetBy(const QString& line)
{
    const QString argument = ArgumentOf(line, QStringLiteral("FunctionMode"));
    // None and Connect bound the search, so a mode added after Connect needs a new upper bound.
    // Both "fm_move" and "3" return 3; an empty argument matches no mode.
    for (int mode = static_cast<int>(FunctionMode::None); mode <= static_cast<int>(FunctionMode::Connect); ++mode)
    {
        if (argument == functionModeName(static_cast<FunctionMode>(mode)) || argument == QString::number(mode))
            return mode;
    }
    return -1;
}

QString formatNumber(double value)
{
    // Ten decimals as the game writes them, then the zeros that carry nothing dropped.
    QString text = QString::number(value, 'f', 10);
    // Chopping zeros cannot eat into the whole part, because ten decimals always put a point in
    // the way: 100 becomes "100.0000000000", then "100.", then "100".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative such as -0.00000000001 rounds to "-0.0000000000" and is cut down to "-0" by
    // now.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

bool parseNumbers(const QString& text, QVector<double>* values)
{
    values->clear();
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    // A comma separates and is never a decimal point: "1,5" is the two numbers 1 and 5, and "1,
    // 2,,3" is three numbers.
    const QStringList words = text.split(separators, Qt::SkipEmptyParts);
    for (const QString& word : words)
    {
        bool ok = false;
        // QString::toDouble reads the C locale's form whatever the user's locale is.
        const double value = word.toDouble(&ok);
        if (!ok || qIsNaN(value) || qIsInf(value))
            return false;
        values->append(value);
    }
    return !values->isEmpty();
}

QString setNumbers(const QString& property, const QString& valuesText)
{
    QVector<double> values;
    if (!CanQuote(property) || !parseNumbers(valuesText, &values))
        return QString();
    QString line = EditorPath + QStringLiteral("sep ") + Quoted(property);
    for (double value : values)
        line += QLatin1Char(' ') + formatNumber(value);
    return line;
}

QString setText(const QString& property, const QString& text)
{
    if (!CanQuote(property) || !CanQuote(text))
        return QString();
    return EditorPath + QStringLiteral("sep ") + Quoted(property) + QLatin1Char(' ') + Quoted(text);
}

QString worldNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("A world needs a name.");
    if (!CanQuote(name))
        return QStringLiteral("A world's name cannot hold quotes or line breaks.");
    // With separators refused, ".." matters only as the whole name, so "a..b" passes.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) ||
        name == QLatin1String(".."))
        return QStringLiteral("A world's name cannot lead out of the worlds folder.");
    if (name.startsWith(QLatin1Char('#')))
        return QStringLiteral("Names beginning with '#' are kept for the game's backups.");
    return QString();
}

} // namespace EditorCommands
