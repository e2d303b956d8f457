/*
 * Serves a local socket to one game at a time, driven by Qt's socket notifiers. After listen,
 * acceptGame takes a connection and queues the hello as its first frame. Lines then go out through
 * queueFrame and writeGame, while readGame feeds received bytes to the reader and emits the blocks
 * it yields. A negative connection means that no game is linked; closeConnection restores that
 * state and drops whatever was still unsent or half received.
 */
#include "link/GameLink.h"

#include "platform/editorlink/EditorProtocol.h"
#include "platform/editorlink/LocalSocket.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// The runtime folder of the user when there is one (private by its own rules), else /tmp.
QByteArray FolderTemplate()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const QByteArray base = runtime != nullptr && runtime[0] != '\0' ? QByteArray(runtime) : QByteArray("/tmp");
    // mkdtemp needs the six X at the end and overwrites them in place, so the caller passes a
    // modifiable array.
    return base + "/zarn-editor-XXXXXX";
}

} // namespace

GameLink::GameLink(QObject* parent) : QObject(parent) {}

GameLink::~GameLink()
{
    closeConnection(QString());
    if (listener >= 0)
        ::close(listener);
    // The socket file goes first, since rmdir removes only an empty folder.
    if (!path.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
    if (!folder.isEmpty())
        ::rmdir(QFile::encodeName(folder).constData());
}

bool GameLink::listen()
{
    // mkdtemp makes the folder with mode 0700: nobody else can reach the socket inside.
    QByteArray folderName = FolderTemplate();
    if (::mkdtemp(folderName.data()) == nullptr)
    {
        lastProblem = QStringLiteral("Cannot make a folder for the link's socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Both names are kept before listening starts, so the destructor removes the folder even if
    // that fails.
    folder = QFile::decodeName(folderName);
    path = folder + QStringLiteral("/editor.sock");
    listener = platform::ListenLocalSocket(QFile::encodeName(path).constData(), platform::SocketName::Path);
    if (listener < 0)
    {
        lastProblem = QStringLiteral("Cannot listen on %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    listenNotifier = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(listenNotifier, &QSocketNotifier::activated, this, &GameLink::acceptGame);
    return true;
}

void GameLink::acceptGame()
{
    int socket;
    while ((socket = platform::AcceptLocalSocket(listener)) >= 0)
    {
        if (!platform::PeerIsSameUser(socket))
        {
            ::close(socket);
            emit linkProblem(QStringLiteral("A program of another user tried to connect; it was refused."));
            continue;
        }
        if (connection >= 0)
        {
            // One game at a time: the one connected keeps the link.
            ::close(socket);
            emit linkProblem(QStringLiteral("A second game tried to connect; it was refused."));
            continue;
        }
        connection = socket;
        reader.reset();
        outgoing.clear();
        readNotifier = new QSocketNotifier(connection, QSocketNotifier::Read, this);
        connect(readNotifier, &QSocketNotifier::activated, this, &GameLink::readGame);
        writeNotifier = new QSocketNotifier(connection, QSocketNotifier::Write, this);
        // A socket with room to send counts as writable, so this notifier would fire without
        // pause; writeGame enables it only while bytes wait.
        writeNotifier->setEnabled(false);
        connect(writeNotifier, &QSocketNotifier::activated, this, &GameLink::writeGame);
        QByteArray hello = platform::kEditorHello;
        // Panel 7 adds " panel=7"; zero adds nothing.
        if (panel != 0)
            hello += " panel=" + QByteArray::number(panel);
        queueFrame(hello);
        emit gameConnected();
    }
}

bool GameLink::sendLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    // The limit counts UTF-8 bytes, not characters: an "é" takes two.
    if (connection < 0 || bytes.size() > platform::kEditorMaxLineBytes)
        return false;
    queueFrame(bytes);
    return true;
}

void GameLink::queueFrame(const QByteArray& bytes)
{
    unsigned char header[platform::kEditorFrameHeaderBytes];
    platform::PutFrameLength(static_cast<std::uint32_t>(bytes.size()), header);
    outgoing.append(reinterpret_cast<const char*>(header), sizeof(header));
    outgoing.append(bytes);
    // The limit covers the whole unsent backlog with the new frame, so a game that stops reading
    // cannot make the queue grow without end.
    if (outgoing.size() > MaxPendingBytes)
    {
        closeConnection(QStringLiteral("The game takes no more lines; the link is closed."));
        return;
    }
    writeGame();
}

void GameLink::writeGame()
{
    while (connection >= 0 && !outgoing.isEmpty())
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE, which
        // would end the process by default.
        const ssize_t sent = ::send(connection, outgoing.constData(), static_cast<size_t>(outgoing.size()),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0)
        {
            if (errno == EINTR)
                continue;
            // The socket's buffer is full: the rest stays queued until the write notifier fires.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            closeConnection(QString());
            return;
        }
        // send may take only a part: of 100 bytes with 60 sent, the next pass offers the other 40.
        outgoing.remove(0, sent);
    }
    if (writeNotifier != nullptr)
        writeNotifier->setEnabled(!outgoing.isEmpty());
}

void GameLink::readGame()
{
    char chunk[64 * 1024];
    // Blocks are emitted only after reading stops, so a slot that calls disconnectGame cannot
    // close the socket under the recv loop.
    QVector<GameBlock> blocks;
    bool closed = false;
    // Everything that is there now, without waiting for more.
    for (;;)
    {
        const ssize_t got = ::recv(connection, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got == 0)
        {
            closed = true;
            break;
        }
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            closed = errno != EAGAIN && errno != EWOULDBLOCK;
            break;
        }
        if (reader.take(chunk, got, blocks) == GameBlockReader::Result::Damaged)
        {
            // Whole frames ahead of the damaged one still count.
            for (const GameBlock& block : blocks)
                emit blockReceived(block);
            // The message is built before closeConnection resets the reader, which clears the
            // problem text.
            closeConnection(reader.problem() + QStringLiteral(" The link is closed."));
            return;
        }
    }
    for (const GameBlock& block : blocks)
        emit blockReceived(block);
    if (closed)
        closeConnection(QString());
}

void GameLink::disconnectGame()
{
    closeConnection(QString());
}

void GameLink::closeConnection(const QString& problem)
{
    // Makes a repeated call harmless, with no second gameDisconnected.
    if (connection < 0)
        return;
    // The notifiers may be the very ones whose signal runs now.
    for (QSocketNotifier* notifier : {readNotifier, writeNotifier})
    {
        // Disabled before the close, so that neither notifier watches a descriptor number the
        // system may hand out again.
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    readNotifier = nullptr;
    writeNotifier = nullptr;
    ::close(connection);
    connection = -1;
    outgoing.clear();
    reader.reset();
    // The signals come last, so their slots already find the link closed and sendLine returns
    // false.
    if (!problem.isEmpty())
        emit linkProblem(problem);
    emit gameDisconnected();
}
