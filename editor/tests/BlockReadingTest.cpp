// What the editor reads from the game: frames cut out of the link's bytes in any pieces, the module
// tree of "treedata" and the property groups of "entityproperties", from payloads recorded from the
// game (fixtures/), the entity sections of a world file and the changes told from them, and the
// kinds of console lines.
#include "link/GameBlockReader.h"
#include "model/ConsoleLine.h"
#include "model/EntityProperties.h"
#include "model/ModuleTree.h"
#include "model/WorldChanges.h"
#include "platform/editorlink/EditorProtocol.h"

#include <QFile>
#include <QTest>

#include <memory>
#include <vector>

namespace
{

QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(ZARN_EDITOR_FIXTURES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

QByteArray Frame(const QByteArray& name, const QByteArray& payload)
{
    QByteArray field = name;
    field.resize(platform::kEditorNameFieldBytes, '\0');
    unsigned char header[platform::kEditorFrameHeaderBytes];
    platform::PutFrameLength(static_cast<std::uint32_t>(field.size() + payload.size()), header);
    return QByteArray(reinterpret_cast<const char*>(header), sizeof(header)) + field + payload;
}

QByteArray LengthOnly(std::uint32_t length)
{
    unsigned char header[platform::kEditorFrameHeaderBytes];
    platform::PutFrameLength(length, header);
    return QByteArray(reinterpret_cast<const char*>(header), sizeof(header));
}

const PropertyRow* Row(const PropertyGroup& group, const QString& name)
{
    for (const PropertyRow& row : group.rows)
    {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

} // namespace

class BlockReadingTest : public QObject
{
    Q_OBJECT

private slots:
    // Three blocks, the last without payload, fed in every split into two pieces: always the same
    // three blocks, in order, with names cut at their zero byte.
    void framesInAnyPieces()
    {
        const QByteArray bytes = Frame("consoleoutput", "Moltara is ready for the editor.") +
                                 Frame("treedata", Fixture("treedata_subobjects.bin")) + Frame("start", QByteArray());
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut)
        {
            GameBlockReader reader;
            QVector<GameBlock> blocks;
            QCOMPARE(reader.take(bytes.constData(), cut, blocks), GameBlockReader::Result::Ok);
            QCOMPARE(reader.take(bytes.constData() + cut, bytes.size() - cut, blocks), GameBlockReader::Result::Ok);
            QCOMPARE(blocks.size(), 3);
            QCOMPARE(blocks[0].name, QByteArray("consoleoutput"));
            QCOMPARE(blocks[1].payload, Fixture("treedata_subobjects.bin"));
            QCOMPARE(blocks[2].name, QByteArray("start"));
            QVERIFY(blocks[2].payload.isEmpty());
        }
    }

    // Lengths no block can have stop the reader with a message; the blocks before stay taken; a name
    // field without a zero byte gives its first 63 bytes.
    void damagedFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("blocksBefore");
        QTest::newRow("shorter than the name field") << (Frame("start", {}) + LengthOnly(10) + QByteArray(10, 'x')) << 1;
        QTest::newRow("zero length") << LengthOnly(0) << 0;
        QTest::newRow("above the largest block") << LengthOnly(platform::kEditorMaxBlockBytes + 1) << 0;
        QTest::newRow("garbage text") << QByteArray("GET / HTTP/1.1\r\n\r\n") << 0;
    }
    void damagedFrames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, blocksBefore);
        GameBlockReader reader;
        QVector<GameBlock> blocks;
        QCOMPARE(reader.take(bytes.constData(), bytes.size(), blocks), GameBlockReader::Result::Damaged);
        QCOMPARE(blocks.size(), blocksBefore);
        QVERIFY(reader.problem().contains(QStringLiteral("damaged frame")));
        // Nothing more is taken until the next connection.
        const QByteArray good = Frame("start", {});
        QCOMPARE(reader.take(good.constData(), good.size(), blocks), GameBlockReader::Result::Damaged);
        reader.reset();
        QCOMPARE(reader.take(good.constData(), good.size(), blocks), GameBlockReader::Result::Ok);
    }
    void nameWithoutZeroByte()
    {
        const QByteArray bytes = LengthOnly(platform::kEditorNameFieldBytes + 2) + QByteArray(64, 'n') + "ok";
        GameBlockReader reader;
        QVector<GameBlock> blocks;
        QCOMPARE(reader.take(bytes.constData(), bytes.size(), blocks), GameBlockReader::Result::Ok);
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks[0].name, QByteArray(63, 'n'));
        QCOMPARE(blocks[0].payload, QByteArray("ok"));
    }

    // The world's direct children in creation order, the grids among them, none nested.
    void treeOfTheWorldsChildren()
    {
        const QVector<TreeEntry> entries = ParseTreeData(Fixture("treedata_edit.bin"));
        QStringList paths;
        for (const TreeEntry& entry : entries)
        {
            paths.append(entry.path);
            QCOMPARE(entry.parent, -1);
        }
        QVERIFY(paths.contains(QStringLiteral("WayPoint0")));
        QVERIFY(paths.contains(QStringLiteral("MainGrid")));
        QVERIFY(paths.indexOf(QStringLiteral("MainGrid")) < paths.indexOf(QStringLiteral("SupportGrid")));
        QCOMPARE(paths.size(), Fixture("treedata_edit.bin").count("\r\n"));
    }
    // With sub-objects every "A|B" hangs under "A", and the order of the payload is kept.
    void treeWithSubObjects()
    {
        const QByteArray payload = Fixture("treedata_subobjects.bin");
        const QVector<TreeEntry> entries = ParseTreeData(payload);
        const QVector<QByteArray> lines = SplitBlockLines(payload);
        QCOMPARE(entries.size(), lines.size());
        int nested = 0;
        for (qsizetype i = 0; i < entries.size(); ++i)
        {
            QCOMPARE(entries[i].path, QString::fromUtf8(lines[i]));
            const qsizetype bar = entries[i].path.lastIndexOf(QLatin1Char('|'));
            if (bar < 0)
                continue;
            ++nested;
            QVERIFY2(entries[i].parent >= 0 && entries[i].parent < i, qPrintable(entries[i].path));
            QCOMPARE(entries[entries[i].parent].path, entries[i].path.left(bar));
            QCOMPARE(entries[i].name, entries[i].path.mid(bar + 1));
        }
        QVERIFY(nested > 0);
    }
    // Play mode's empty tree, and a child whose parent is not listed.
    void treeEdgeCases()
    {
        QVERIFY(ParseTreeData(Fixture("treedata_empty.bin")).isEmpty());
        const QVector<TreeEntry> entries = ParseTreeData("A\r\nA|B|C\r\nD|E\r\nA|B\r\n");
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries[1].parent, 0); // nearest listed ancestor
        QCOMPARE(entries[2].parent, -1);
        QCOMPARE(entries[3].parent, 0);
    }

    // One waypoint: its path, its type, its rows with the numbers as the game wrote them.
    void propertiesOfOneEntity()
    {
        const QVector<PropertyGroup> groups = ParseEntityProperties(Fixture("entityproperties_waypoint.bin"));
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups[0].path, QStringLiteral("WayPoint0"));
        QCOMPARE(groups[0].type, QStringLiteral("WAYPOINT"));
        const PropertyRow* position = Row(groups[0], QStringLiteral("Position"));
        QVERIFY(position != nullptr);
        QVERIFY(!position->isText);
        QCOMPARE(position->values, QVector<double>({-20.0, 0.0, 0.0}));
        QCOMPARE(position->valueTexts.first(), QStringLiteral("-20.0000000000"));
        const PropertyRow* name = Row(groups[0], QStringLiteral("Name"));
        QVERIFY(name != nullptr && name->isText);
        QCOMPARE(name->text, QStringLiteral("WayPoint0"));
    }
    // Two selected: the current one first, the other after "***".
    void propertiesOfASelection()
    {
        const QVector<PropertyGroup> groups = ParseEntityProperties(Fixture("entityproperties_two.bin"));
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].path, QStringLiteral("Rock"));
        QCOMPARE(groups[1].path, QStringLiteral("Flower0"));
        QCOMPARE(groups[1].type, QStringLiteral("FLOWER"));
        QVERIFY(Row(groups[1], QStringLiteral("Position")) != nullptr);
        QVERIFY(!groups[0].rows.isEmpty());
    }
    // The world's own group, and a sub-object whose "/" path becomes the tree's "|" path.
    void propertiesOfTheWorldAndOfASubObject()
    {
        const QVector<PropertyGroup> world = ParseEntityProperties(Fixture("entityproperties_world.bin"));
        QCOMPARE(world.size(), 1);
        QCOMPARE(world[0].path, QStringLiteral("GameWorld"));
        QCOMPARE(world[0].type, QStringLiteral("GAMEWORLD"));
        const QVector<PropertyGroup> part = ParseEntityProperties(Fixture("entityproperties_subobject.bin"));
        QCOMPARE(part.size(), 1);
        QVERIFY2(part[0].path.startsWith(QStringLiteral("StartArrow|")), qPrintable(part[0].path));
        QVERIFY(!part[0].path.contains(QLatin1Char('/')));
    }
    // "sp" lines the table must read, and lines it must leave out.
    void propertyLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("values");
        QTest::newRow("numbers") << QByteArray("sp \"Mass\" 1.2500000000") << true << QString() << 1;
        QTest::newRow("text with blanks") << QByteArray("sp \"Model\" \"Props/rock 01\"") << true << QStringLiteral("Props/rock 01") << 0;
        QTest::newRow("empty text") << QByteArray("sp \"Label\" \"\"") << true << QString() << 0;
        QTest::newRow("no values") << QByteArray("sp \"Empty\"") << true << QString() << 0;
        QTest::newRow("not a number") << QByteArray("sp \"Mass\" heavy") << false << QString() << 0;
        QTest::newRow("unquoted name") << QByteArray("sp Mass 1") << false << QString() << 0;
        QTest::newRow("other command") << QByteArray("SpawnEntity A WAYPOINT") << false << QString() << 0;
    }
    void propertyLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, read);
        QFETCH(QString, text);
        QFETCH(int, values);
        PropertyRow row;
        QCOMPARE(ParsePropertyLine(line, &row), read);
        if (!read)
            return;
        QCOMPARE(row.text, text);
        QCOMPARE(row.values.size(), values);
    }

    // The world's entity sections by name; the world's own lines, the spawn lines and what nested
    // sections hold are left out, whatever the line ends.
    void worldFileEntities()
    {
        QFile sample(QStringLiteral(ZARN_EDITOR_SAMPLE_WORLD));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const QHash<QString, QVector<PropertyRow>> world = ReadWorldEntities(sample.readAll());
        QVERIFY(world.contains(QStringLiteral("WayPoint0")));
        QVERIFY(!world.contains(QStringLiteral("GameWorld")));
        QCOMPARE(world.value(QStringLiteral("Rock")).size(), 1);
        QCOMPARE(world.value(QStringLiteral("Rock")).first().values, QVector<double>({60.0, -40.0, 0.0}));

        const QHash<QString, QVector<PropertyRow>> odd = ReadWorldEntities(
            "sp \"Width\" 280\r\n> \"Rock\"\r\n\t> \"Model\"\n\t\tsp \"Position\" 1 2 3\n\t<\n"
            "\tsp \"Position\" 4 5 6\r\n<\n<\n> \"Open\"\n\tsp \"Mass\" 2");
        QCOMPARE(odd.keys().size(), 2);
        QCOMPARE(odd.value(QStringLiteral("Rock")).size(), 1);
        QCOMPARE(odd.value(QStringLiteral("Rock")).first().values, QVector<double>({4.0, 5.0, 6.0}));
        QCOMPARE(odd.value(QStringLiteral("Open")).first().name, QStringLiteral("Mass"));
    }

    // Reports of the sample world's entities, one after the other, against the world as opened:
    // whether the world counts as changed after each.
    void worldChanges_data()
    {
        QTest::addColumn<QList<QByteArray>>("reports");
        QTest::addColumn<QList<bool>>("changed");
        const QByteArray waypoint = Fixture("entityproperties_waypoint.bin");
        const QByteArray two = Fixture("entityproperties_two.bin");
        QTest::newRow("as opened") << QList<QByteArray>{waypoint, two} << QList<bool>{false, false};
        QTest::newRow("moved before it was ever selected")
            << QList<QByteArray>{QByteArray(waypoint).replace("-20.0000000000 0.0000000000", "-12.5000000000 3.0000000000")}
            << QList<bool>{true};
        QTest::newRow("the float's own rounding")
            << QList<QByteArray>{QByteArray(waypoint).replace("-20.0000000000", "-20.0000004768")} << QList<bool>{false};
        QTest::newRow("the second of a selection turned")
            << QList<QByteArray>{two, QByteArray(two).replace("Flower0\r\nFLOWER\r\nsp \"Direction\" 0.0000000000 1.0000000000",
                                                               "Flower0\r\nFLOWER\r\nsp \"Direction\" 0.7071067691 0.7071067691")}
            << QList<bool>{false, true};
        // The file's texts are not compared (the file leaves most out), but a text reported before is.
        QTest::newRow("a text reported twice")
            << QList<QByteArray>{waypoint, QByteArray(waypoint).replace("\"Name\" \"WayPoint0\"", "\"Name\" \"Gate\"")}
            << QList<bool>{false, true};
        const QByteArray world = Fixture("entityproperties_world.bin");
        QTest::newRow("the world's group, not in the file") << QList<QByteArray>{world, world} << QList<bool>{false, false};
        QTest::newRow("an entity the file lacks, moved after its first report")
            << QList<QByteArray>{"Made\r\nWAYPOINT\r\nsp \"Position\" 1.0000000000 2.0000000000 0.0000000000\r\n",
                                 "Made\r\nWAYPOINT\r\nsp \"Position\" 9.0000000000 2.0000000000 0.0000000000\r\n"}
            << QList<bool>{false, true};
    }
    void worldChanges()
    {
        QFETCH(QList<QByteArray>, reports);
        QFETCH(QList<bool>, changed);
        QFile sample(QStringLiteral(ZARN_EDITOR_SAMPLE_WORLD));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        WorldChanges changes;
        changes.reset(sample.readAll());
        for (qsizetype i = 0; i < reports.size(); ++i)
            QVERIFY2(changes.take(ParseEntityProperties(reports[i])) == changed[i], qPrintable(QString::number(i)));
        // A world opened afresh knows only its file again.
        changes.reset(QByteArray());
        QVERIFY(!changes.take(ParseEntityProperties(reports.last())));
    }

    void consoleLineKinds()
    {
        QCOMPARE(KindOfConsoleLine(QStringLiteral("World 'a' saved.")), ConsoleLineKind::Plain);
        QCOMPARE(KindOfConsoleLine(QStringLiteral("Warning: Cannot save world 'a'.")), ConsoleLineKind::Warning);
        QCOMPARE(KindOfConsoleLine(QStringLiteral("GameWorld[GAMEWORLD]: Error: no prototype")), ConsoleLineKind::Error);
        QCOMPARE(KindOfConsoleLine(QStringLiteral("echo Error: is a word here")), ConsoleLineKind::Plain);
    }
};

std::vector<std::unique_ptr<QObject>> MakeBlockReadingTests()
{
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(std::make_unique<BlockReadingTest>());
    return tests;
}

#include "BlockReadingTest.moc"
