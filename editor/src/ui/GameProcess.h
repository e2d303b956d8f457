// The game the editor runs: started with the link's socket in ZARN_EDITOR_SOCKET, watched until it
// ends, asked to quit and, when it does not within the time given, ended.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class GameProcess : public QObject
{
    Q_OBJECT

public:
    explicit GameProcess(QObject* parent = nullptr);

    void setProgram(const QString& program) { gameProgram = program; }
    QString program() const { return gameProgram; }
    // The folder the game runs in and the arguments it is given.
    void setWorkingFolder(const QString& folder) { workingFolder = folder; }
    void setArguments(const QStringList& arguments) { gameArguments = arguments; }
    void setSocketPath(const QString& path) { socketPath = path; }

    void start();
    bool isRunning() const { return process->state() != QProcess::NotRunning; }
    // The game has connected to the link since it was started (a game that gives way to another
    // running one never does).
    void noteConnected() { connected = true; }
    // Waits at most timeoutMs for the game to end by itself, then ends it; the event loop runs
    // meanwhile. True when it ended by itself.
    bool waitForEnd(int timeoutMs);

signals:
    void started();
    // Why the game is no longer running, in words for the status bar.
    void ended(const QString& reason, bool crashed);

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);

    QProcess* process;
    QString gameProgram;
    QString workingFolder;
    QStringList gameArguments;
    QString socketPath;
    bool connected = false;
};
