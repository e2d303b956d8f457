// The editor's end of the editor link: it listens on a socket in a private folder of its own, takes
// one game at a time, greets it with the hello that names the view's window, sends script lines and
// hands out the game's blocks as they arrive. Reading and writing never wait: the socket is watched
// by notifiers of the event loop, and each wake-up takes everything that has arrived, so every
// "consoleoutput" block reaches the console at once and a silent or stuck game cannot hold the
// interface up.
#pragma once

#include "link/GameBlockReader.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class GameLink : public QObject
{
    Q_OBJECT

public:
    // Lines not yet taken by the game beyond this many bytes end the link: the game has stopped reading.
    static const qsizetype MaxPendingBytes = 8 * 1024 * 1024;

    explicit GameLink(QObject* parent = nullptr);
    ~GameLink() override;

    // Makes the private folder and listens in it; false with problem() telling why.
    bool listen();
    // Where the game finds the editor (for ZARN_EDITOR_SOCKET); empty before listen().
    QString socketPath() const { return path; }
    // The window named in the hello of every later connection; 0 names none.
    void setPanelWindow(quint64 window) { panel = window; }

    bool isConnected() const { return connection >= 0; }
    // Sends one script line; false when no game is connected or the line does not fit a frame.
    bool sendLine(const QString& line);
    // Closes the game's connection; the link goes on listening.
    void disconnectGame();

    QString problem() const { return lastProblem; }

signals:
    void gameConnected();
    void gameDisconnected();
    void blockReceived(const GameBlock& block);
    // Something the designer should read in the console (a refused peer, damaged bytes).
    void linkProblem(const QString& text);

private:
    void acceptGame();
    void readGame();
    void writeGame();
    void queueFrame(const QByteArray& bytes);
    void closeConnection(const QString& problem);

    QString folder;
    QString path;
    quint64 panel = 0;
    int listener = -1;
    int connection = -1;
    QSocketNotifier* listenNotifier = nullptr;
    QSocketNotifier* readNotifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr;
    GameBlockReader reader;
    QByteArray outgoing;
    QString lastProblem;
};
