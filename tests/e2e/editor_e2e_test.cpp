// The editor mode end to end: the program "moltara" on an X server of its own (xvfb-run) inside the
// editor test peer, which records every block the game sends and sends it script lines. The test
// checks the start-up blocks, edit mode with its handle tree, the creatable classes, the properties
// of a selection, property edits and a refused name, disconnection and the saved world, the picture
// of the render target, then drives the real pointer and keyboard with xdotool (a create click, click
// and shift-click, a move drag, the wheel, Backspace and Delete) on a camera looking straight down,
// reads a frame with handles and grids back into artefacts/, replaces a prop's model while its bones
// have handles, has Delete refuse the parts an owner uses, sends lines the game must survive, loads
// a level, and ends with play mode and "quit". It runs the game and the peer of the build it belongs
// to, so a sanitizer build's run checks the sanitized game.
//
// EditorEndToEndTest runs this same program again under xvfb-run with only the EditorUnderX test;
// outside that run it is skipped.
#include "support/FrameArtefact.h"
#include "support/XWindowFrame.h"
#include "support/XdotoolGameTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const char* const UnderX = "ZARN_EDITOR_TEST_UNDER_XVFB";

TEST(EditorEndToEndTest, UnderAnXServer)
{
    RunOneTestUnderXServer(UnderX, "EditorUnderX.*");
}

struct cBlock
{
    std::string name;
    std::string payload;
};

// The peer writes payloads with \\, \t, \r, \n and \xNN for bytes outside printable ASCII.
std::string Unescape(const std::string& text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\' || i + 1 >= text.size())
        {
            bytes += text[i];
            continue;
        }
        const char code = text[++i];
        if (code == 'x' && i + 2 < text.size())
        {
            bytes += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        }
        else
            bytes += code == 't' ? '\t' : code == 'r' ? '\r' : code == 'n' ? '\n' : code;
    }
    return bytes;
}

class EditorUnderX : public cXdotoolGameTest
{
protected:
    EditorUnderX() : cXdotoolGameTest(UnderX) {}

    // The peer listening with its standard input from the test, then the game inside it.
    void Start()
    {
        ASSERT_EQ(0, ::pipe(peerInput));
        const std::string socket = folder + "/editor.sock";
        peerProcess = SpawnInFolder({peer, "--socket", socket, "--record", folder + "/blocks.txt", "--timeout", "200",
                                     "--await", "start", "--stdin"},
                                    folder, folder + "/peer.log", "", peerInput);
        ::close(peerInput[0]);
        ASSERT_GT(peerProcess, 0);
        ASSERT_TRUE(Await(10, [&] { return std::filesystem::exists(socket); }));
        gameProcess = SpawnInFolder({game}, folder, folder + "/game.log");
        ASSERT_GT(gameProcess, 0);
    }

    void Send(const std::string& line)
    {
        const std::string text = line + "\n";
        ASSERT_EQ(static_cast<ssize_t>(text.size()), ::write(peerInput[1], text.data(), text.size()));
    }

    std::vector<cBlock> Blocks() const
    {
        std::vector<cBlock> blocks;
        std::istringstream lines(ReadFile(folder + "/blocks.txt"));
        std::string line;
        while (std::getline(lines, line))
        {
            const std::size_t first = line.find('\t');
            const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
            if (second == std::string::npos)
                continue;
            blocks.push_back({line.substr(0, first), Unescape(line.substr(second + 1))});
        }
        return blocks;
    }
    std::vector<cBlock> Named(const std::string& name) const
    {
        std::vector<cBlock> found;
        for (const cBlock& block : Blocks())
        {
            if (block.name == name)
                found.push_back(block);
        }
        return found;
    }
    bool Logged(const std::string& text) const
    {
        for (const cBlock& block : Named("consoleoutput"))
        {
            if (block.payload.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    // Every block the game sent before now has arrived once a line echoed now has.
    bool Sync()
    {
        const std::string marker = "Synchronised" + std::to_string(++syncs);
        Send("echo " + marker);
        return Await(20, [&] { return Logged(marker); });
    }
    // Lines are taken between frames, so each Sync lets a frame pass.
    bool Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            if (!Sync())
                return false;
        }
        return true;
    }
    // Syncs until the state holds (at most 30 s): input and lines sent before take effect in the
    // frames after they are taken.
    bool SyncUntil(const std::function<bool()>& state)
    {
        return Await(30, [&] { return Sync() && state(); });
    }
    // After a line: its blocks once they have all come.
    std::vector<cBlock> After(const std::string& line, const std::string& name)
    {
        const std::size_t before = Named(name).size();
        Send(line);
        EXPECT_TRUE(Sync()) << line;
        const std::vector<cBlock> all = Named(name);
        return std::vector<cBlock>(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
    }
    std::string Last(const std::string& name) const
    {
        const std::vector<cBlock> blocks = Named(name);
        return blocks.empty() ? std::string() : blocks.back().payload;
    }

    // The camera's x and z from the last "Position" line of the console; false without one.
    bool CameraPosition(float* x, float* z) const
    {
        const std::vector<cBlock> lines = Named("consoleoutput");
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        {
            const std::size_t at = line->payload.rfind("Position ");
            if (at == std::string::npos)
                continue;
            std::istringstream numbers(line->payload.substr(at + 9));
            float y = 0.0f;
            return static_cast<bool>(numbers >> *x >> y >> *z);
        }
        return false;
    }
    // Asks for the camera's position until it is at height z (at most 30 s).
    bool AwaitCameraHeight(float z)
    {
        return SyncUntil([&] {
            Send("*/GameWorld/Camera/pp Position");
            float x = 0.0f, height = 0.0f;
            return Sync() && CameraPosition(&x, &height) && height == z;
        });
    }
    // The frame of the game's window that passes the test, read within 10 s; when none does, the last
    // frame read.
    cWindowFrame AwaitFrameOrLast(const std::function<bool(const cWindowFrame&)>& test, bool* passed)
    {
        cWindowFrame last;
        cWindowFrame found = AwaitWindowFrame(window, width, height, 10, test, &last);
        *passed = !found.Empty();
        return *passed ? found : last;
    }

    // The first group's "Position" values of the last property block.
    std::vector<float> SelectedPosition() const
    {
        const std::string groups = Last("entityproperties");
        const std::size_t at = groups.find("sp \"Position\" ");
        std::vector<float> values;
        if (at == std::string::npos)
            return values;
        std::istringstream numbers(groups.substr(at + 14, groups.find("\r\n", at) - at - 14));
        float value = 0.0f;
        while (numbers >> value)
            values.push_back(value);
        return values;
    }

    // Where a ground point lands in the window, for the camera 200 units straight above the origin
    // (field of view 60 degrees, the window's aspect).
    void ToWindow(float wx, float wy, int* px, int* py) const
    {
        const float focal = 1.7320508f / 200.0f;
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        *px = static_cast<int>(std::lround((wx * focal / aspect + 1.0f) * 0.5f * width));
        *py = static_cast<int>(std::lround((1.0f - wy * focal) * 0.5f * height));
    }
    // Whether a pixel of the frame within radius of where the ground point (wx, wy) lands, for the
    // camera over (cameraX, 0), passes the colour test.
    template <typename ColourTest>
    bool ShowsNear(const cWindowFrame& frame, float wx, float wy, int radius, ColourTest test, float cameraX = 0.0f) const
    {
        int cx = 0, cy = 0;
        ToWindow(wx - cameraX, wy, &cx, &cy);
        for (int py = cy - radius; py <= cy + radius; ++py)
        {
            for (int px = cx - radius; px <= cx + radius; ++px)
            {
                const unsigned char* p = frame.At(px, py);
                if (test(p[0], p[1], p[2]))
                    return true;
            }
        }
        return false;
    }
    // The pointer to the ground point. The editor picks with the mouse ray of the last physics step,
    // so a few frames pass before the next press.
    bool PointAt(float wx, float wy)
    {
        int px = 0, py = 0;
        ToWindow(wx, wy, &px, &py);
        return RunXdotool({"mousemove", "--window", window, std::to_string(px), std::to_string(py)}) && Frames(3);
    }
    bool ClickAt(float wx, float wy, int button = 1)
    {
        return PointAt(wx, wy) && RunXdotool({"click", std::to_string(button)});
    }

    int peerInput[2] = {-1, -1};
    pid_t peerProcess = -1;
    pid_t gameProcess = -1;
    int syncs = 0;
    std::string window;
    int width = 0;
    int height = 0;
};

} // namespace

TEST_F(EditorUnderX, TheGameAnswersTheEditorAndTakesItsMouseAndKeys)
{
    Start();
    // Start-up: console lines, an empty tree, then exactly one "start". Loading the world takes the
    // longest of any step (in a sanitizer build on a loaded machine several times as long as alone),
    // so its waits are long.
    ASSERT_TRUE(Await(120, [&] { return !Named("start").empty(); })) << ReadFile(folder + "/game.log");
    ASSERT_TRUE(Await(120, [&] { return Named("treedata").size() >= 2; })) << "the tree after the world's spawns";
    ASSERT_TRUE(Sync());
    {
        const std::vector<cBlock> blocks = Blocks();
        std::size_t firstTree = blocks.size(), start = blocks.size();
        for (std::size_t i = 0; i < blocks.size(); ++i)
        {
            if (blocks[i].name == "treedata" && firstTree == blocks.size())
                firstTree = i;
            if (blocks[i].name == "start" && start == blocks.size())
                start = i;
        }
        EXPECT_EQ("consoleoutput", blocks[0].name);
        EXPECT_LT(firstTree, start);
        EXPECT_EQ("", blocks[firstTree].payload);
        EXPECT_EQ(1u, Named("start").size());
        EXPECT_EQ("", Last("treedata")) << "play mode has no handles";
    }

    // Edit mode: the grids and every world child but the camera and the ray.
    std::vector<cBlock> trees = After("*/Editor/EditMode 1", "treedata");
    ASSERT_EQ(1u, trees.size());
    const std::string tree = trees[0].payload;
    for (const char* line : {"Flower0\r\n", "MainGrid\r\n", "SupportGrid\r\n", "Start0\r\n", "WayPoint0\r\n", "Rock\r\n"})
        EXPECT_NE(std::string::npos, tree.find(line)) << line << tree;
    EXPECT_EQ(std::string::npos, tree.find("SelectRayCast")) << tree;
    EXPECT_EQ(std::string::npos, tree.find("Camera")) << tree;
    EXPECT_NE(std::string::npos, After("*/Editor/sp View_SubObjects 1", "treedata").back().payload.find("|"));
    EXPECT_EQ(tree, After("*/Editor/sp View_SubObjects 0", "treedata").back().payload);

    EXPECT_EQ("BUG\r\nESSENCE\r\nFLOWER\r\nGAMEGIZMO\r\nLIGHT\r\nNECTAR\r\nPLAYER\r\nPROJECTILE\r\nSTART\r\nSTATIC\r\n"
              "WAYPOINT\r\n",
              After("*/Editor/FunctionMode fm_create", "entitytypelist").back().payload);

    // A selection's properties, after the material list; a wrong path gives the world's group.
    const std::size_t lists = Named("materiallist").size();
    const std::vector<cBlock> selected = After("*/Editor/SelectEntity WayPoint0", "entityproperties");
    ASSERT_EQ(1u, selected.size());
    EXPECT_EQ(lists + 1, Named("materiallist").size());
    EXPECT_EQ(0u, selected[0].payload.find("WayPoint0\r\nWAYPOINT\r\nsp \"")) << selected[0].payload;
    EXPECT_NE(std::string::npos, selected[0].payload.find("sp \"Position\" -20.0000000000 0.0000000000 0.0000000000\r\n"));
    EXPECT_EQ(0u, After("*/Editor/SelectEntity Nowhere", "entityproperties").back().payload.find("GameWorld\r\nGAMEWORLD\r\n"));

    // Edits: one coordinate; a new name with its new path; a refused name changes nothing.
    Send("*/Editor/SelectEntity WayPoint1");
    Send("*/Editor/sep Position 5");
    After("*/Editor/SendSelectInfo", "entityproperties");
    EXPECT_EQ(std::vector<float>({5.0f, 0.0f, 0.0f}), SelectedPosition());
    EXPECT_EQ(0u, After("*/Editor/sep Name Gate", "entityproperties").back().payload.find("Gate\r\nWAYPOINT\r\n"));
    Send("*/Editor/sep Name a|b");
    ASSERT_TRUE(Sync());
    EXPECT_TRUE(Logged("Cannot rename entity 'Gate'"));
    EXPECT_NE(std::string::npos, After("*/Editor/sp View_SubObjects 1", "treedata").back().payload.find("Gate\r\n"));
    Send("*/Editor/sp View_SubObjects 0");

    // Disconnection: the start's outgoing links leave the saved world, the waypoint's stay.
    Send("*/Editor/SelectEntity Start0");
    Send("*/Editor/DisconnectSelected");
    Send("*/SaveWorld editortest_out");
    ASSERT_TRUE(Sync());
    const std::string saved = ReadFile(folder + "/Data/Worlds/editortest_out.zsc");
    const std::size_t start = saved.find("> \"Start0\"");
    ASSERT_NE(std::string::npos, start) << saved;
    const std::string startSection = saved.substr(start, saved.find("<", start) - start);
    EXPECT_EQ(std::string::npos, startSection.find("ConnectTo")) << startSection;
    EXPECT_NE(std::string::npos, saved.find("ConnectTo \"Gate\"")) << saved;

    // The render target's picture: 128 x 128 pixels of B, G, R, A of FF00FF00.
    const std::vector<cBlock> images = After("*/Editor/GetScreen", "image 128 128");
    ASSERT_EQ(1u, images.size());
    ASSERT_EQ(65536u, images[0].payload.size());
    std::string green;
    for (int i = 0; i < 128 * 128; ++i)
        green += std::string("\x00\xFF\x00\xFF", 4);
    EXPECT_TRUE(green == images[0].payload);

    // The real pointer and keys, on the camera placed straight above the origin.
    ASSERT_TRUE(Await(30, [&] { return !(window = FindGameWindow()).empty(); }));
    width = Geometry(window, "WIDTH");
    height = Geometry(window, "HEIGHT");
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    RunXdotool({"windowfocus", window});
    Send("*/GameWorld/Camera/sp Position 0 0 -200");
    ASSERT_TRUE(Sync());

    // fm_create: a click on the ground makes "Unnamed" there.
    Send("*/Editor/FunctionMode fm_create");
    const std::size_t treesBefore = Named("treedata").size();
    EXPECT_TRUE(Await(30, [&] {
        ClickAt(30.0f, -30.0f);
        return Await(5, [&] { return Named("treedata").size() > treesBefore; });
    })) << "a create click";
    EXPECT_NE(std::string::npos, Last("treedata").find("Unnamed\r\n"));
    After("*/Editor/SendSelectInfo", "entityproperties");
    ASSERT_EQ(0u, Last("entityproperties").find("Unnamed\r\nWAYPOINT\r\n"));
    const std::vector<float> made = SelectedPosition();
    ASSERT_EQ(3u, made.size());
    EXPECT_NEAR(30.0f, made[0], 2.0f);
    EXPECT_NEAR(-30.0f, made[1], 2.0f);

    // Click, then shift-click: the second is current, the first follows after "***".
    Send("*/Editor/FunctionMode fm_select");
    ASSERT_TRUE(Sync());
    ClickAt(40.0f, 30.0f);
    EXPECT_TRUE(SyncUntil([&] { return Last("entityproperties").find("Flower0\r\n") == 0; }))
        << Last("entityproperties");
    PointAt(60.0f, -40.0f);
    RunXdotool({"keydown", "shift"});
    Frames(2);
    RunXdotool({"click", "1"});
    Frames(2);
    RunXdotool({"keyup", "shift"});
    EXPECT_TRUE(SyncUntil([&] { return Last("entityproperties").find("Rock\r\n") == 0; })) << Last("entityproperties");
    const std::string both = Last("entityproperties");
    EXPECT_NE(std::string::npos, both.find("***\r\nFlower0\r\n")) << both;

    // fm_move: a drag of the flower moves it (and the rock with it) along the ground.
    Send("*/Editor/FunctionMode fm_move");
    ASSERT_TRUE(Sync());
    PointAt(40.0f, 30.0f);
    RunXdotool({"mousedown", "1"});
    for (int step = 1; step <= 6; ++step)
        PointAt(40.0f + 2.0f * step, 30.0f);
    RunXdotool({"mouseup", "1"});
    ASSERT_TRUE(Frames(2));
    Send("*/Editor/SelectEntity Flower0");
    ASSERT_TRUE(Sync());
    const std::vector<float> dragged = SelectedPosition();
    ASSERT_EQ(3u, dragged.size());
    EXPECT_GT(dragged[0], 45.0f) << "moved right along the ground";
    EXPECT_NEAR(30.0f, dragged[1], 2.0f);

    // The wheel: the camera steps ten units along its view.
    Send("*/Editor/FunctionMode fm_camera");
    ASSERT_TRUE(Sync());
    PointAt(-70.0f, 50.0f);
    RunXdotool({"click", "4"});
    EXPECT_TRUE(AwaitCameraHeight(-190.0f)) << Last("consoleoutput");
    RunXdotool({"click", "5"});
    ASSERT_TRUE(AwaitCameraHeight(-200.0f)) << Last("consoleoutput");

    // A frame with handles and grids, as the X server shows the game's window.
    const auto blueGrid = [](int r, int g, int b) { return b > 0x40 && b > r + 0x18 && b > g + 0x18; };
    const auto greenRing = [](int r, int g, int b) { return g > 0x60 && g > r + 0x20 && g > b + 0x20; };
    const auto greyGrid = [](int r, int g, int b) { return r > 0x28 && std::abs(r - g) < 8 && std::abs(r - b) < 8; };
    bool drawn = false;
    const cWindowFrame frame = AwaitFrameOrLast([&](const cWindowFrame& f) {
        return ShowsNear(f, 20.0f, 10.0f, 3, blueGrid) && ShowsNear(f, -60.0f, -40.0f, 12, greenRing) &&
               ShowsNear(f, 100.0f, 65.0f, 3, greyGrid);
    }, &drawn);
    ASSERT_FALSE(frame.Empty());
    EXPECT_TRUE(SaveFrameArtefact("EditorUnderX.EditModeFrame", frame.rgba, frame.width, frame.height));
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(ShowsNear(frame, 20.0f, 10.0f, 3, blueGrid)) << "the support grid's blue lines";
    EXPECT_TRUE(ShowsNear(frame, -60.0f, -40.0f, 12, greenRing)) << "the player's green ring";
    EXPECT_TRUE(ShowsNear(frame, 100.0f, 65.0f, 3, greyGrid)) << "the main grid's grey lines";

    // A waypoint far off to the side has a handle that shows once the camera comes over it, and the
    // handles left behind show again when it goes back.
    auto orange = [](int r, int g, int b) { return r > 0x60 && g > 0x20 && g < r - 0x20 && b < 0x30; };
    Send("*/GameWorld/SpawnEntity FarMarker WAYPOINT");
    Send("*/GameWorld/FarMarker/sp Position 600 0 0");
    ASSERT_TRUE(Await(20, [&] { return Last("treedata").find("FarMarker\r\n") != std::string::npos; }))
        << Last("treedata");
    for (const float x : {600.0f, 0.0f})
    {
        Send("*/GameWorld/Camera/sp Position " + std::to_string(x) + " 0 -200");
        ASSERT_TRUE(Sync());
        bool seen = false;
        const cWindowFrame over = AwaitFrameOrLast([&](const cWindowFrame& f) {
            return x != 0.0f ? ShowsNear(f, 600.0f, 0.0f, 8, orange, x) : ShowsNear(f, -60.0f, -40.0f, 12, greenRing, x);
        }, &seen);
        ASSERT_FALSE(over.Empty());
        if (x != 0.0f)
        {
            EXPECT_TRUE(SaveFrameArtefact("EditorUnderX.OverTheFarMarker", over.rgba, over.width, over.height));
            EXPECT_TRUE(seen) << "the far waypoint's orange handle";
        }
        else
            EXPECT_TRUE(seen) << "the player's green ring again";
    }
    // The same with the real pointer: a left drag on empty ground in fm_camera slides the camera
    // towards a waypoint beyond the right edge, and its handle shows once the camera is over it.
    auto cameraX = [&] {
        Send("*/GameWorld/Camera/pp Position");
        float x = 0.0f, z = 0.0f;
        return Sync() && CameraPosition(&x, &z) ? x : 0.0f;
    };
    Send("*/GameWorld/FarMarker/sp Position 300 0 0");
    Send("*/Editor/FunctionMode fm_camera");
    ASSERT_TRUE(Sync());
    PointAt(-150.0f, 100.0f);
    RunXdotool({"mousedown", "1"});
    // The press is taken where the pointer stands before it moves: a loaded machine's slow frame would
    // otherwise take the press and the move together, a drag that starts where it ends.
    ASSERT_TRUE(Frames(2));
    PointAt(-70.0f, 100.0f);
    float slid = 0.0f;
    // The slide moves with the game's frames, which come slowly to a sanitizer build on a loaded machine.
    EXPECT_TRUE(Await(90, [&] { return (slid = cameraX()) > 150.0f; })) << "the camera does not slide right";
    RunXdotool({"mouseup", "1"});
    // The camera stops where the release left it.
    ASSERT_TRUE(Await(30, [&] {
        const float before = slid;
        slid = cameraX();
        return slid == before;
    })) << "the camera does not stop";
    ASSERT_GT(slid, 150.0f) << "the camera slid right";
    {
        bool seen = false;
        const cWindowFrame over = AwaitFrameOrLast([&](const cWindowFrame& f) { return ShowsNear(f, 300.0f, 0.0f, 8, orange, slid); }, &seen);
        ASSERT_FALSE(over.Empty());
        EXPECT_TRUE(SaveFrameArtefact("EditorUnderX.SlidToTheFarMarker", over.rgba, over.width, over.height));
        EXPECT_TRUE(seen) << "the far waypoint's handle after the slide to x " << slid;
    }
    Send("*/GameWorld/Camera/sp Position 0 0 -200");
    Send("*/GameWorld/DespawnEntity FarMarker");
    EXPECT_TRUE(Await(20, [&] { return Last("treedata").find("FarMarker") == std::string::npos; }))
        << Last("treedata");

    // Keys: Backspace empties the selection; Delete after selecting the new waypoint removes it.
    HoldKey("BackSpace");
    EXPECT_TRUE(SyncUntil([&] { return Logged("14.00"); }));
    EXPECT_EQ(0u, Last("entityproperties").find("GameWorld\r\n"));
    Send("*/Editor/FunctionMode fm_select");
    Send("*/Editor/SelectEntity Unnamed");
    ASSERT_TRUE(Sync());
    HoldKey("Delete");
    EXPECT_TRUE(SyncUntil([&] { return Logged("211.00"); }));
    EXPECT_TRUE(SyncUntil([&] { return Last("treedata").find("Unnamed") == std::string::npos; })) << Last("treedata");
    EXPECT_NE(std::string::npos, Last("treedata").find("Flower0\r\n"));

    // With sub-objects shown, a new model for the prop deletes the bones that have handles: their
    // handles go with them, and the frames after it read none of them.
    Send("*/GameWorld/Rock/sp Model Props/rock_01");
    EXPECT_NE(std::string::npos, After("*/Editor/sp View_SubObjects 1", "treedata").back().payload.find("Rock|"));
    Send("*/Editor/SelectEntity Rock");
    Send("*/Editor/sep Model \"0\"");
    ASSERT_TRUE(Frames(3)) << "the game goes on after the bones went";
    EXPECT_EQ(0u, After("*/Editor/SendSelectInfo", "entityproperties").back().payload.find("Rock\r\nSTATIC\r\n"));

    // Delete on the parts an owner keeps using (the flower's model, the start gizmo's label) is
    // refused, and the game goes on drawing both.
    std::string flowerModel;
    {
        std::istringstream lines(Last("treedata"));
        std::string line;
        while (std::getline(lines, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("Flower0|", 0) == 0 && line.find('|', 8) == std::string::npos)
                flowerModel = line;
        }
    }
    ASSERT_FALSE(flowerModel.empty()) << Last("treedata");
    for (const std::string& part : {flowerModel, std::string("StartArrow|Label")})
    {
        Send("*/Editor/SelectEntity " + part);
        ASSERT_TRUE(Sync());
        HoldKey("Delete");
        std::string path = part;
        std::replace(path.begin(), path.end(), '|', '/');
        EXPECT_TRUE(SyncUntil([&] { return Logged("Cannot delete '" + path + "'. It is a part of "); })) << part;
        ASSERT_TRUE(Frames(2)) << part;
        EXPECT_NE(std::string::npos, Last("treedata").find(part + "\r\n")) << part;
    }
    EXPECT_TRUE(Logged("Cannot delete 'StartArrow/Label'. It is a part of 'StartArrow'."));
    Send("*/Editor/sp View_SubObjects 0");

    // Lines the game must survive: unknown commands, "sep" alone, a long line, bytes above 0x7F.
    Send("*/Editor/NoSuchCommand 1 2 3");
    Send("*/Editor/sep");
    Send("*/Editor/" + std::string(20000, 'x'));
    Send("*/Editor/SelectEntity caf\xe9\xff\x80");
    Send("\xc3\xa9\xff");
    ASSERT_TRUE(Sync()) << "the game goes on";
    EXPECT_EQ(0u, Last("entityproperties").find("GameWorld\r\n"));

    // A level load inside the editor logs no line of its own; its world shows in the handle tree that
    // edit mode sends on the first frame of the game screen after the load.
    const std::size_t treesBeforeLevel = Named("treedata").size();
    Send("*/LoadLevel level_01");
    EXPECT_TRUE(Await(60, [&] {
        const std::vector<cBlock> all = Named("treedata");
        return all.size() > treesBeforeLevel && all.back().payload.find("S0_0\r\n") != std::string::npos;
    })) << Last("treedata");
    EXPECT_EQ(std::string::npos, Last("treedata").find("Flower0\r\n")) << "the sample world is gone";

    // Play mode again: an empty tree. Then "quit" ends the game through its shut-down.
    EXPECT_EQ("", After("*/Editor/EditMode 0", "treedata").back().payload);
    Send("quit");
    EXPECT_EQ(0, WaitForExit(gameProcess, 30)) << ReadFile(folder + "/game.log");
    ::close(peerInput[1]);
    EXPECT_EQ(0, WaitForExit(peerProcess, 30)) << ReadFile(folder + "/peer.log");
}
