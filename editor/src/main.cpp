// zarn-editor: the world editor of the Zarn engine. It starts the game Moltara inside its view and
// drives the game's editor mode over the editor link.
#include "ui/MainWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace
{

// The game beside the editor (an installed pair, or the build folder's "moltara" one level up from
// the editor's own folder), else the one on the PATH.
QString FindGame()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {here.filePath(QStringLiteral("moltara")), here.filePath(QStringLiteral("../moltara"))})
    {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return file.canonicalFilePath();
    }
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("moltara"));
    return onPath.isEmpty() ? QStringLiteral("moltara") : onPath;
}

// The folder that holds the game's "Data" when none is given, looked for as the game looks for it:
// the working folder, "run" beside the game (a build), then the installed "share/moltara" beside its "bin".
QString FindDataHolder(const QString& workingFolder, const QString& gameProgram)
{
    const QDir gameFolder = QFileInfo(gameProgram).absoluteDir();
    for (const QString& candidate : {workingFolder, gameFolder.filePath(QStringLiteral("run")), gameFolder.filePath(QStringLiteral("../share/moltara"))})
    {
        if (QFileInfo(QDir(candidate).filePath(QStringLiteral("Data"))).isDir())
            return QDir(candidate).canonicalPath();
    }
    return workingFolder;
}

// Whether the command line only asks for the usage or the version, which need no display.
bool OnlyAsks(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const QByteArray argument = argv[i];
        if (argument == "-h" || argument == "--help" || argument == "--help-all" || argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

void Describe(QCommandLineParser& parser, QCommandLineOption* game, QCommandLineOption* data, QCommandLineOption* world)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zarn"));
    QCoreApplication::setApplicationName(QStringLiteral("zarn-editor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZARN_VERSION));
    parser.setApplicationDescription(QStringLiteral(
        "The world editor of Moltara: starts the game inside its view, shows the world's modules and "
        "properties, and places, edits, saves and opens worlds."));
    parser.addHelpOption();
    parser.addVersionOption();
    *game = QCommandLineOption(QStringLiteral("game"), QStringLiteral("The game program to start (default: the moltara beside the editor, else on the PATH)."),
                               QStringLiteral("PROGRAM"));
    *data = QCommandLineOption(QStringLiteral("data"), QStringLiteral("The folder that holds the game's Data folder, passed on to the game (default: found as the game finds it)."),
                               QStringLiteral("DIR"));
    *world = QCommandLineOption(QStringLiteral("world"), QStringLiteral("The world to open first (default: the last one opened, else field_01)."),
                                QStringLiteral("NAME"));
    parser.addOptions({*game, *data, *world});
}

} // namespace

int main(int argc, char** argv)
{
    QCommandLineParser parser;
    QCommandLineOption gameOption(QStringLiteral("game")), dataOption(QStringLiteral("data")), worldOption(QStringLiteral("world"));
    if (OnlyAsks(argc, argv))
    {
        // The usage and the version are printed without a display; process() ends the program.
        QCoreApplication application(argc, argv);
        Describe(parser, &gameOption, &dataOption, &worldOption);
        parser.process(application);
        return 0;
    }
    // The game's window is placed inside the view by X11 window ids: the editor runs on X11,
    // through XWayland under a Wayland session.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    Describe(parser, &gameOption, &dataOption, &worldOption);
    parser.process(application);

    EditorOptions options;
    options.gameProgram = parser.isSet(gameOption) ? parser.value(gameOption) : FindGame();
    options.workingFolder = QDir::currentPath();
    // The game is given the same folder, so that it works on the worlds the editor lists.
    if (parser.isSet(dataOption))
    {
        const QString holder = QFileInfo(parser.value(dataOption)).absoluteFilePath();
        options.dataFolder = QDir(holder).filePath(QStringLiteral("Data"));
        options.gameArguments << QStringLiteral("--data") << holder;
    }
    else
        options.dataFolder = QDir(FindDataHolder(options.workingFolder, options.gameProgram)).filePath(QStringLiteral("Data"));
    options.firstWorld = parser.value(worldOption);

    MainWindow window(options);
    window.show();
    if (!window.startEditing())
        return 1;
    return application.exec();
}
