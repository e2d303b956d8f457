// The editor's link on a real socket, with a fake game at the other end: the private folder, the
// hello naming the view, lines framed as the game reads them, blocks in small pieces, and garbage
// or damaged frames that end the connection with a message while the link goes on listening.
#include "link/GameLink.h"
#include "platform/editorlink/EditorProtocol.h"
#include "platform/editorlink/LocalSocket.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// A game's end of the link, without waiting anywhere: the test's event loop runs the editor's side.
class FakeGame
{
public:
    explicit FakeGame(const QString& path)
        : socket(platform::ConnectLocalSocket(QFile::encodeName(path).constData(), platform::SocketName::Path))
    {
    }
    ~FakeGame()
    {
        if (socket >= 0)
            ::close(socket);
    }
    bool connected() const { return socket >= 0; }
    void send(const QByteArray& bytes)
    {
        for (qsizetype at = 0; at < bytes.size();)
        {
            const ssize_t sent = ::send(socket, bytes.constData() + at, static_cast<size_t>(bytes.size() - at), MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            at += sent;
        }
    }
    void sendBlock(const QByteArray& name, const QByteArray& payload)
    {
        QByteArray field = name;
        field.resize(platform::kEditorNameFieldBytes, '\0');
        send(Header(static_cast<std::uint32_t>(field.size() + payload.size())) + field + payload);
    }
    static QByteArray Header(std::uint32_t length)
    {
        unsigned char header[platform::kEditorFrameHeaderBytes];
        platform::PutFrameLength(length, header);
        return QByteArray(reinterpret_cast<const char*>(header), sizeof(header));
    }
    // The frames the editor has sent so far.
    QStringList frames()
    {
        char chunk[4096];
        ssize_t got;
        while ((got = ::recv(socket, chunk, sizeof(chunk), MSG_DONTWAIT)) > 0)
            incoming.append(chunk, got);
        while (incoming.size() >= 4)
        {
            const std::uint32_t length = platform::GetFrameLength(reinterpret_cast<const unsigned char*>(incoming.constData()));
            if (incoming.size() < 4 + static_cast<qsizetype>(length))
                break;
            taken.append(QString::fromUtf8(incoming.mid(4, length)));
            incoming.remove(0, 4 + length);
        }
        return taken;
    }
    // The editor closed the connection (after whatever it had sent).
    bool closedByEditor()
    {
        char chunk[4096];
        ssize_t got;
        while ((got = ::recv(socket, chunk, sizeof(chunk), MSG_DONTWAIT)) > 0)
            incoming.append(chunk, got);
        return got == 0;
    }

private:
    int socket;
    QByteArray incoming;
    QStringList taken;
};

} // namespace

class GameLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void helloLinesAndBlocks()
    {
        GameLink link;
        QVERIFY2(link.listen(), qPrintable(link.problem()));
        struct stat folder;
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(link.socketPath()).path()).constData(), &folder), 0);
        QCOMPARE(folder.st_mode & 0777, 0700u);
        link.setPanelWindow(4194311);
        QVERIFY(!link.sendLine(QStringLiteral("echo nobody")));

        QSignalSpy connected(&link, &GameLink::gameConnected);
        QSignalSpy blocks(&link, &GameLink::blockReceived);
        FakeGame game(link.socketPath());
        QVERIFY(game.connected());
        QTRY_COMPARE(connected.size(), 1);
        QVERIFY(link.sendLine(QStringLiteral("*/Editor/EditMode 1")));
        QTRY_COMPARE(game.frames(), QStringList({QStringLiteral("ZarnEditor panel=4194311"), QStringLiteral("*/Editor/EditMode 1")}));
        QVERIFY(!link.sendLine(QString(platform::kEditorMaxLineBytes + 1, QLatin1Char('x'))));

        // A second game is turned away while the first one holds the link.
        QSignalSpy problems(&link, &GameLink::linkProblem);
        FakeGame second(link.socketPath());
        QTRY_VERIFY(second.closedByEditor());
        QCOMPARE(problems.size(), 1);

        // Blocks a byte at a time arrive whole, in order.
        QByteArray field("consoleoutput");
        field.resize(platform::kEditorNameFieldBytes, '\0');
        const QByteArray line = FakeGame::Header(platform::kEditorNameFieldBytes + 5) + field + "hello";
        for (int i = 0; i < 3; ++i)
        {
            for (char byte : line)
                game.send(QByteArray(1, byte));
        }
        QTRY_COMPARE(blocks.size(), 3);
        QCOMPARE(blocks[2][0].value<GameBlock>().payload, QByteArray("hello"));
    }

    // Garbage, then a game that comes back: a message, the connection closed, never a hang.
    void garbageEndsTheConnectionOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("\x01\x02garbage that is no frame at all......");
        QTest::newRow("short frame") << (FakeGame::Header(12) + QByteArray(12, '\xff'));
        QTest::newRow("huge frame") << FakeGame::Header(0xFFFFFFF0u);
    }
    void garbageEndsTheConnectionOnly()
    {
        QFETCH(QByteArray, bytes);
        GameLink link;
        QVERIFY(link.listen());
        QSignalSpy problems(&link, &GameLink::linkProblem);
        QSignalSpy gone(&link, &GameLink::gameDisconnected);
        QSignalSpy blocks(&link, &GameLink::blockReceived);
        {
            FakeGame game(link.socketPath());
            QTRY_VERIFY(link.isConnected());
            game.sendBlock("start", {});
            game.send(bytes);
            QTRY_COMPARE(gone.size(), 1);
            QCOMPARE(blocks.size(), 1);
            QCOMPARE(problems.size(), 1);
            QVERIFY(problems[0][0].toString().contains(QStringLiteral("damaged frame")));
            QVERIFY(game.closedByEditor());
        }
        FakeGame again(link.socketPath());
        QTRY_VERIFY(link.isConnected());
        again.sendBlock("start", {});
        QTRY_COMPARE(blocks.size(), 2);
    }

    // A game that ends closes the connection; the socket and its folder go with the link.
    void endOfGameAndOfLink()
    {
        QString path;
        {
            GameLink link;
            QVERIFY(link.listen());
            path = link.socketPath();
            QSignalSpy gone(&link, &GameLink::gameDisconnected);
            {
                FakeGame game(link.socketPath());
                QTRY_VERIFY(link.isConnected());
            }
            QTRY_COMPARE(gone.size(), 1);
            QVERIFY(!link.isConnected());
        }
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(QFileInfo(path).path()));
    }
};

std::vector<std::unique_ptr<QObject>> MakeGameLinkTests()
{
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(std::make_unique<GameLinkTest>());
    return tests;
}

#include "GameLinkTest.moc"
