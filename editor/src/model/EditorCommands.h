// The script lines the editor sends to drive the game's editor module, and the checks made before
// a line goes out. Numbers are written with "." whatever the locale; texts stand in double quotes
// as the script language reads them (it has no escapes, so a text with a quote cannot be sent).
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace EditorCommands
{

// The editor module's function modes, in their order (fm_none .. fm_connect).
enum class FunctionMode
{
    None,
    Select,
    Camera,
    Move,
    Rotate,
    Create,
    Connect
};

// The script constant of a mode: "fm_select".
QString functionModeName(FunctionMode mode);

// The editor's switches that are properties of the editor module, in the module's order.
const QStringList& viewSwitches();

QString editMode(bool edit);
QString functionMode(FunctionMode mode);
QString selectEntity(const QString& treePath);
QString sendSelectInfo();
QString disconnectSelected();
QString setSwitch(const QString& name, bool on);
QString setCreateParams(const QString& className, const QString& name);
QString loadWorld(const QString& name);
QString saveWorld(const QString& name);
QString quit();

// What a script line typed by the designer sets, when it is one of the editor's own lines in the
// editor's form ("*/Editor/EditMode 0", "*/Editor/FunctionMode fm_move" or "... 3"), so that the tool
// bar can follow it: the edit mode (0 or 1) or the function mode's number; -1 for any other line.
int editModeSetBy(const QString& line);
int functionModeSetBy(const QString& line);

// "*/Editor/sep <name> <values>" for a number property: the values of the text, separated by
// blanks or commas, written with "."; empty when the text holds something other than numbers.
QString setNumbers(const QString& property, const QString& valuesText);
// "*/Editor/sep <name> "<text>"" for a text property; empty when the text cannot be quoted.
QString setText(const QString& property, const QString& text);

// A number as the script language reads it: "." for the decimal point, no thousands separators,
// no exponent, no trailing zeros.
QString formatNumber(double value);
// Reads numbers written with "." (or, as a courtesy, a locale's ","-less form); false on anything else.
bool parseNumbers(const QString& text, QVector<double>* values);

// Why a world name cannot be used, or empty when it can: the game refuses names that lead out of
// its folder, the script line cannot carry quotes or line breaks, and "#" names are the game's backups.
QString worldNameProblem(const QString& name);

} // namespace EditorCommands
