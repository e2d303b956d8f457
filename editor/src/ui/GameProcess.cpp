/*
 * Runs the game as a child process and turns the way it stops into one sentence for the status
 * bar. start() clears the connected flag, the owner sets it through noteConnected(), and
 * onFinished() reads it to tell a normal end from a game that gave way to another. A start that
 * fails is reported by onError() instead.
 */
#include "ui/GameProcess.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QTimer>

#include <csignal>
#include <cstring>

GameProcess::GameProcess(QObject* parent) : QObject(parent), process(new QProcess(this))
{
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(process, &QProcess::started, this, &GameProcess::started);
    connect(process, &QProcess::finished, this, &GameProcess::onFinished);
    connect(process, &QProcess::errorOccurred, this, &GameProcess::onError);
}

void GameProcess::start()
{
    if (isRunning())
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZARN_EDITOR_SOCKET"), socketPath);
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(workingFolder);
    connected = false;
    process->start(gameProgram, gameArguments);
}

bool GameProcess::waitForEnd(int timeoutMs)
{
    if (!isRunning())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // onFinished() was connected to this signal first, in the constructor, so ended() has gone out
    // before the loop quits.
    connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    if (!isRunning())
        return true;
    process->kill();
    // kill() returns at once; this gives the process up to 2 seconds to be gone.
    process->waitForFinished(2000);
    return false;
}

void GameProcess::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (status == QProcess::CrashExit)
    {
        // QProcess gives no signal number; the exit code of a crashed process is not known either.
        emit ended(QStringLiteral("The game crashed or was killed."), true);
        return;
    }
    if (!connected && exitCode == 0)
    {
        emit ended(QStringLiteral("The game gave way to a Moltara already running for this user."), false);
        return;
    }
    if (exitCode == 0)
        emit ended(QStringLiteral("The game has ended."), false);
    else
        emit ended(QStringLiteral("The game ended with exit code %1.").arg(exitCode), true);
}

void GameProcess::onError(QProcess::ProcessError error)
{
    // A game that fails to start never emits finished(), so its end is reported here; a crash does
    // emit it and would otherwise be reported twice.
    if (error == QProcess::FailedToStart)
        emit ended(QStringLiteral("Cannot start the game '%1': %2").arg(gameProgram, process->errorString()), true);
}
