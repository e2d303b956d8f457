// The lines the editor sends for each action and edit, the numbers written with "." under a locale
// that writes ",", the world names refused before a line goes out, and the worlds offered for opening.
#include "model/EditorCommands.h"
#include "model/WorldList.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>
#include <vector>

using namespace EditorCommands;

// Calls the command builders as plain functions and compares the text they return, with no game or
// link involved. Each slot ending in _data fills a table, and Qt Test runs the slot of the same
// name once per row, so a row already holds the built line or the input to try. An empty line
// stands for a refused command. The locale test changes process-wide settings and puts them back;
// the world list test works in a temporary folder of its own.
class EditorCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void linesOfTheActions_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("play") << editMode(false) << "*/Editor/EditMode 0";
        QTest::newRow("edit") << editMode(true) << "*/Editor/EditMode 1";
        QTest::newRow("select mode") << functionMode(FunctionMode::Select) << "*/Editor/FunctionMode fm_select";
        QTest::newRow("camera mode") << functionMode(FunctionMode::Camera) << "*/Editor/FunctionMode fm_camera";
        QTest::newRow("move mode") << functionMode(FunctionMode::Move) << "*/Editor/FunctionMode fm_move";
        QTest::newRow("rotate mode") << functionMode(FunctionMode::Rotate) << "*/Editor/FunctionMode fm_rotate";
        QTest::newRow("create mode") << functionMode(FunctionMode::Create) << "*/Editor/FunctionMode fm_create";
        QTest::newRow("connect mode") << functionMode(FunctionMode::Connect) << "*/Editor/FunctionMode fm_connect";
        QTest::newRow("tree click") << selectEntity(QStringLiteral("StartArrow|Label")) << "*/Editor/SelectEntity \"StartArrow|Label\"";
        QTest::newRow("name with a blank") << selectEntity(QStringLiteral("Old Tree")) << "*/Editor/SelectEntity \"Old Tree\"";
        QTest::newRow("refresh") << sendSelectInfo() << "*/Editor/SendSelectInfo";
        QTest::newRow("disconnect") << disconnectSelected() << "*/Editor/DisconnectSelected";
        // Switches go out through "sp" with a bare name, the table's edits further down through
        // "sep" with a quoted one.
        QTest::newRow("switch on") << setSwitch(QStringLiteral("View_SubObjects"), true) << "*/Editor/sp View_SubObjects 1";
        QTest::newRow("keys off") << setSwitch(QStringLiteral("EnableKeys"), false) << "*/Editor/sp EnableKeys 0";
        QTest::newRow("create params") << setCreateParams(QStringLiteral("FLOWER"), QStringLiteral("Bloom")) << "*/Editor/SetCreateParams \"FLOWER\" \"Bloom\"";
        // The quote would end the quoted argument early, so no line is built at all.
        QTest::newRow("create name with a quote") << setCreateParams(QStringLiteral("FLOWER"), QStringLiteral("a\"b")) << QString();
        QTest::newRow("open") << loadWorld(QStringLiteral("field_01")) << "*/LoadWorld \"field_01\"";
        QTest::newRow("save") << saveWorld(QStringLiteral("my field")) << "*/SaveWorld \"my field\"";
        QTest::newRow("save out of the folder") << saveWorld(QStringLiteral("../config")) << QString();
        QTest::newRow("quit") << quit() << "quit";
        // Edits of the table.
        QTest::newRow("one coordinate") << setNumbers(QStringLiteral("Position"), QStringLiteral("5")) << "*/Editor/sep \"Position\" 5";
        // The table shows ten decimals, but each number is parsed and written anew, so
        // "-20.0000000000" goes out as "-20" and "0.5000000000" as "0.5".
        QTest::newRow("ten decimals back") << setNumbers(QStringLiteral("Position"), QStringLiteral("-20.0000000000 0.5000000000 0.0000000000"))
                                           << "*/Editor/sep \"Position\" -20 0.5 0";
        // A comma separates and is not a decimal sign: "1,0, 0.25" is the three numbers 1, 0 and
        // 0.25, not 1.0 and 0.25.
        QTest::newRow("commas between") << setNumbers(QStringLiteral("Direction"), QStringLiteral("1,0, 0.25")) << "*/Editor/sep \"Direction\" 1 0 0.25";
        QTest::newRow("not a number") << setNumbers(QStringLiteral("Mass"), QStringLiteral("heavy")) << QString();
        // Blanks alone are refused too, so no edit goes out without a value.
        QTest::newRow("no number") << setNumbers(QStringLiteral("Mass"), QStringLiteral("  ")) << QString();
        QTest::newRow("text") << setText(QStringLiteral("Model"), QStringLiteral("Props/rock 01")) << "*/Editor/sep \"Model\" \"Props/rock 01\"";
        // A single quote is refused just as a double one is in a create name.
        QTest::newRow("text with a quote") << setText(QStringLiteral("Name"), QStringLiteral("it's")) << QString();
        QTest::newRow("text with a line break") << setText(QStringLiteral("Name"), QStringLiteral("a\nb")) << QString();
    }
    void linesOfTheActions()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        // A null QString equals an empty one here, so a refusal may return either.
        QCOMPARE(line, expected);
    }

    // Every switch of the editor module, in its order.
    void switches()
    {
        // A switch added or removed changes this count; one added at either end also changes the
        // names below.
        QCOMPARE(viewSwitches().size(), 15);
        QCOMPARE(viewSwitches().first(), QStringLiteral("View_Entities"));
        QCOMPARE(viewSwitches().last(), QStringLiteral("View_Connections"));
    }

    // A designer whose locale writes "3,5" still sends "3.5", and reads the game's numbers.
    // Lines typed in the console that the tool bar follows, and lines it leaves alone.
    void modesSetByTypedLines_data()
    {
        // In both number columns -1 means that the line does not set that mode, so a row with -1
        // twice is a line to ignore.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("editMode");
        QTest::addColumn<int>("functionMode");
        QTest::newRow("play") << "*/Editor/EditMode 0" << 0 << -1;
        QTest::newRow("edit, extra blanks") << "  */Editor/EditMode   1 " << 1 << -1;
        // Names and numbers lead to the same scale: fm_rotate gives 4, while a typed 2 is taken as
        // it stands.
        QTest::newRow("mode by name") << "*/Editor/FunctionMode fm_rotate" << -1 << 4;
        QTest::newRow("mode by number") << "*/Editor/FunctionMode 2" << -1 << 2;
        // Zero is a real answer here and differs from -1: the line does set the mode, to none.
        QTest::newRow("no mode") << "*/Editor/FunctionMode fm_none" << -1 << 0;
        QTest::newRow("unknown mode") << "*/Editor/FunctionMode 9" << -1 << -1;
        QTest::newRow("edit mode out of range") << "*/Editor/EditMode 2" << -1 << -1;
        QTest::newRow("another module") << "*/GameWorld/EditMode 0" << -1 << -1;
        // The whole line must fit; a valid start with another argument behind it is ignored.
        QTest::newRow("more after it") << "*/Editor/EditMode 0 1" << -1 << -1;
        QTest::newRow("a property") << "*/Editor/sp View_Models 0" << -1 << -1;
    }
    void modesSetByTypedLines()
    {
        QFETCH(QString, line);
        QFETCH(int, editMode);
        QFETCH(int, functionMode);
        // The fetched values hide the command builders of the same names inside this slot.
        QCOMPARE(editModeSetBy(line), editMode);
        QCOMPARE(functionModeSetBy(line), functionMode);
    }

    void numbersWhateverTheLocale()
    {
        const QLocale before;
        // Qt's default locale and the C library's are separate settings, and number code may
        // follow either, so both are switched.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        QCOMPARE(formatNumber(3.5), QStringLiteral("3.5"));
        // Negative zero loses its sign, so "-0" is not sent.
        QCOMPARE(formatNumber(-0.0), QStringLiteral("0"));
        QCOMPARE(formatNumber(1234567.25), QStringLiteral("1234567.25"));
        // A tiny value keeps its ten decimals and is not written with an exponent.
        QCOMPARE(formatNumber(0.0000000001), QStringLiteral("0.0000000001"));
        QCOMPARE(setNumbers(QStringLiteral("Position"), QStringLiteral("12.5000000000")), QStringLiteral("*/Editor/sep \"Position\" 12.5"));
        QVector<double> values;
        // Common parsers such as strtod accept "inf" and "nan" as numbers, so their refusal is
        // checked on its own.
        QVERIFY(!parseNumbers(QStringLiteral("inf"), &values));
        QVERIFY(!parseNumbers(QStringLiteral("nan"), &values));
        // Both settings hold for the whole process; left in place, they would reach the tests that
        // run afterwards.
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(before);
    }

    void worldNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "field_02" << true;
        QTest::newRow("blank inside") << "my field" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("parent folder") << ".." << false;
        QTest::newRow("sub folder") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("drive") << "c:world" << false;
        QTest::newRow("quote") << "the \"best\"" << false;
        // The leading "#" marks a backup, the same form that worldsToOpen expects to be left out
        // of the list.
        QTest::newRow("backup name") << "#field_0120260101" << false;
    }
    void worldNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(worldNameProblem(name).isEmpty(), accepted);
        // Ties the two functions together: ".." must give a problem text and an empty save line,
        // "field_02" no problem and a real line. A rule added to one alone fails here.
        QCOMPARE(saveWorld(name).isEmpty(), !accepted);
    }

    // The worlds folder in any case, its backups and other files left out.
    void worldsToOpen()
    {
        // Removes the folder with its files when the slot returns, even after a failed check.
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkpath(QStringLiteral("worlds")));
        // "pond_01.ZSC" tries the ending in capitals, and "a.zsc" is made last to show that the
        // order of creation does not count.
        for (const char* file : {"field_01.zsc", "#field_0120261224101010.zsc", "pond_01.ZSC", "notes.txt", "a.zsc"})
        {
            QFile made(data.path() + QStringLiteral("/worlds/") + QLatin1String(file));
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        // Of the five files three remain, without their endings and sorted by name.
        QCOMPARE(WorldNames(data.path()), QStringList({QStringLiteral("a"), QStringLiteral("field_01"), QStringLiteral("pond_01")}));
        // A data folder that does not exist gives an empty list, not a failure.
        QVERIFY(WorldNames(data.path() + QStringLiteral("/none")).isEmpty());
    }
};

// Hands the test objects over to the caller, which owns them through the pointers and decides when
// they run.
std::vector<std::unique_ptr<QObject>> MakeEditorCommandsTests()
{
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(std::make_unique<EditorCommandsTest>());
    return tests;
}

#include "EditorCommandsTest.moc"
