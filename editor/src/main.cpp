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

// The data folder when none is given: "Data" in the working folder, as the game finds it there.
QString FindData(const QString& workingFolder)
{
    return QDir(workingFolder).filePath(QStringLiteral("Data"));
}

} // namespace

int main(int argc, char** argv)
{
    // The game's window is placed inside the view by X11 window ids: the editor runs on X11,
    // through XWayland under a Wayland session.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zarn"));
    QCoreApplication::setApplicationName(QStringLiteral("zarn-editor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZARN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The world editor of Moltara: starts the game inside its view, shows the world's modules and "
        "properties, and places, edits, saves and opens worlds."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption gameOption(QStringLiteral("game"), QStringLiteral("The game program to start (default: the moltara beside the editor, else on the PATH)."),
                                        QStringLiteral("PROGRAM"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("The game's data folder, passed on to the game (default: Data in the working folder)."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption worldOption(QStringLiteral("world"), QStringLiteral("The world to open first (default: the last one opened, else field_01)."),
                                         QStringLiteral("NAME"));
    parser.addOptions({gameOption, dataOption, worldOption});
    parser.process(application);

    EditorOptions options;
    options.gameProgram = parser.isSet(gameOption) ? parser.value(gameOption) : FindGame();
    options.workingFolder = QDir::currentPath();
    if (parser.isSet(dataOption))
    {
        options.dataFolder = QFileInfo(parser.value(dataOption)).absoluteFilePath();
        options.gameArguments << QStringLiteral("--data") << options.dataFolder;
    }
    else
        options.dataFolder = FindData(options.workingFolder);
    options.firstWorld = parser.value(worldOption);

    MainWindow window(options);
    window.show();
    if (!window.startEditing())
        return 1;
    return application.exec();
}
