// The load screen in the headless game: built hidden between the world's layer and the interface,
// shown and hidden by the very fade step that reaches the loading and the game state (its layer and
// its full-screen picture together), rebuilt once by a reset, never in the way of clicks and keys,
// and its ant walking while it is shown, also during a load of the sample level.
#include "engine/gui/Interface.h"
#include "engine/gui/InterfaceObject.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/BlurMaterial.h"
#include "engine/render/Layer.h"
#include "engine/render/Rectangle.h"
#include "engine/render/Renderer.h"
#include "engine/render/ResourceManager.h"
#include "game/screens/LoadScreen.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// An item that takes hits and counts what reaches it.
class cCountingItem : public cInterfaceObject
{
public:
    cCountingItem()
    {
        SetName("Counting");
        SetPassThrough(false);
    }
    void OnClick(int /*button*/) override { ++clicks; }
    void OnKeyDown(int /*key*/) override { ++keys; }
    void OnChar(int /*code*/) override { ++chars; }
    int clicks = 0;
    int keys = 0;
    int chars = 0;
};

class LoadScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        headless.SetInterfaceWidth(1600);
        ASSERT_TRUE(headless.Start());
    }

    cGame& Game() { return headless.Game(); }
    cLoadScreen* Screen() { return Game().GetLoadScreen(); }

    // The layers' keys in drawing order.
    std::vector<int> LayerKeys()
    {
        std::vector<int> keys;
        for (int i = 0; i < Game().renderer->GetLayerCount(); ++i)
            keys.push_back(Game().renderer->GetLayer(i)->intKey);
        return keys;
    }

    // How many layers and interface bodies belong to a load screen.
    int LoadScreenLayers()
    {
        int count = 0;
        for (int i = 0; i < Game().renderer->GetLayerCount(); ++i)
            count += Game().renderer->GetLayer(i)->GetName() == "LoadScreen" ? 1 : 0;
        return count;
    }
    int PictureBodies()
    {
        int count = 0;
        for (int i = 0; i < Game().interface->GetBodyCount(); ++i)
            count += Game().interface->GetBody(i)->GetName() == "LoadScreenPicture" ? 1 : 0;
        return count;
    }

    // The shown flag, the layer and the picture agree on whether the load screen is shown.
    void ExpectShown(bool on, const std::string& when)
    {
        EXPECT_EQ(on, Screen()->IsShown()) << when;
        EXPECT_EQ(on, Screen()->GetLayer()->IsEnabled()) << when;
        EXPECT_EQ(on, !Screen()->GetPictureBody()->IsDisabled()) << when;
    }

    // Frames of 0.05 s until the reached state is `state`; each frame checks that the load screen is
    // shown exactly while the loading state is reached.
    void FadeTo(int state)
    {
        Game().SetFadeState(state);
        for (int frame = 0; frame < 100 && Game().GetFadeState() != state; ++frame)
        {
            headless.RunFrames(1, 0.05f);
            ExpectShown(Game().GetFadeState() == cGame::fs_loading, "frame " + std::to_string(frame));
        }
        ASSERT_EQ(state, Game().GetFadeState());
    }

    // A copy of every bone's local matrix.
    std::vector<float> AntPose()
    {
        std::vector<float> pose;
        cAnimatedObject* ant = Screen()->GetAnt();
        for (int i = 0; i < ant->GetBoneCount(); ++i)
        {
            const float* m = ant->GetBone(i)->GetLocalMatrix().m;
            pose.insert(pose.end(), m, m + 16);
        }
        return pose;
    }

    cHeadlessGame headless;
};

} // namespace

TEST_F(LoadScreenTest, BuiltHiddenBetweenTheWorldAndTheInterface)
{
    // The world's layer comes with the first world load.
    Game().GetWorld()->CreatePrototypes();
    EXPECT_EQ((std::vector<int>{128, 192, 192, 5000}), LayerKeys()) << "world, load screen, editor, interface";
    cLayer* layer = Screen()->GetLayer();
    ExpectShown(false, "after start-up");
    EXPECT_EQ(cLoadScreen::LoadColor, layer->GetClearColor());
    EXPECT_EQ(cLayer::FogLinear, layer->GetFogMode());
    EXPECT_EQ(cLoadScreen::LoadColor, layer->GetFogColor());
    EXPECT_FLOAT_EQ(100.0f, layer->GetFogStart());
    EXPECT_FLOAT_EQ(400.0f, layer->GetFogEnd());

    // The blur reads the layer's picture; the full-screen rectangle shows it, under every item.
    auto* blur = dynamic_cast<cmatBlur*>(Game().renderer->GetResourceManager()->GetMaterial("GAME/Blur", false));
    ASSERT_NE(nullptr, blur);
    EXPECT_EQ(blur->FindLocalTexture("rt"), layer->GetTarget());
    cBody* picture = Screen()->GetPictureBody();
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(picture, Game().interface->GetBody(0)) << "drawn first of the interface";
    EXPECT_EQ(0, picture->intKey);
    EXPECT_EQ(nullptr, dynamic_cast<cInterfaceObject*>(picture));
    ASSERT_EQ(1, picture->GetModelCount());
    auto* rectangle = dynamic_cast<cRectangle*>(picture->GetModel(0));
    ASSERT_NE(nullptr, rectangle);
    EXPECT_FLOAT_EQ(1600.0f, rectangle->GetWidth());
    EXPECT_FLOAT_EQ(1200.0f, rectangle->GetHeight());
    EXPECT_EQ(blur, rectangle->GetPartMaterial(0));

    // The ant walks in place in front of the camera, drawn in the blended material alone.
    cAnimatedObject* ant = Screen()->GetAnt();
    ASSERT_GT(ant->GetBoneCount(), 0) << "the sample ant is loaded";
    EXPECT_EQ(1, layer->GetBodyCount());
    EXPECT_EQ(ant, layer->GetBody(0));
    EXPECT_FLOAT_EQ(50.0f, ant->GetPosition().z);
    EXPECT_FLOAT_EQ(-4.0f, ant->GetPosition().y);
    EXPECT_EQ(0, ant->GetAnimation());
    const std::vector<std::string> logged = headless.Logged();
    for (const std::string& line : logged)
        EXPECT_EQ(std::string::npos, line.find("Bugs/ant")) << line;
}

TEST_F(LoadScreenTest, TheFadeStepThatReachesAStateShowsOrHidesLayerAndPictureTogether)
{
    FadeTo(cGame::fs_loading);
    ExpectShown(true, "loading reached");
    FadeTo(cGame::fs_game);
    ExpectShown(false, "game reached");
    FadeTo(cGame::fs_loading);
    ExpectShown(true, "loading again");
}

TEST_F(LoadScreenTest, AResetLeavesOneLayerAndOnePicture)
{
    FadeTo(cGame::fs_loading);
    cModule::Execute(&Game(), "reset");
    EXPECT_EQ(1, LoadScreenLayers());
    EXPECT_EQ(1, PictureBodies());
    EXPECT_EQ((std::vector<int>{192, 192, 5000}), LayerKeys());
    ExpectShown(false, "after the reset");
}

TEST_F(LoadScreenTest, ClicksAndKeysReachTheItemUnderThePicture)
{
    cInterface* gui = Game().interface;
    auto* item = ZNEW cCountingItem();
    item->SetRect(100.0f, 100.0f, 200.0f, 200.0f);
    gui->AddItem(item);
    gui->SortItems();
    Screen()->Show(true);
    headless.RunFrames(1, 0.02f);

    cModule::Execute(gui, "mousemove 150 150");
    headless.RunFrames(1, 0.02f);
    cModule::Execute(gui, "mousedown 0");
    cModule::Execute(gui, "mouseup 0");
    headless.RunFrames(1, 0.02f);
    EXPECT_EQ(1, item->clicks);

    gui->KeyDown(57);
    gui->OnChar('a');
    EXPECT_EQ(1, item->keys);
    EXPECT_EQ(1, item->chars);
}

TEST_F(LoadScreenTest, TheAntWalksOnlyWhileShown)
{
    headless.RunFrames(1, 0.05f);
    const std::vector<float> resting = AntPose();
    headless.RunFrames(3, 0.05f);
    EXPECT_EQ(resting, AntPose()) << "a hidden layer does not step its bodies";

    Screen()->Show(true);
    headless.RunFrames(1, 0.05f);
    const std::vector<float> first = AntPose();
    headless.RunFrames(2, 0.05f);
    EXPECT_NE(first, AntPose());
}

TEST_F(LoadScreenTest, FramesGoOnDuringALoadOfTheSampleLevel)
{
    cModule::Execute(&Game(), "LoadLevel level_01");
    for (int frame = 0; frame < 500 && Game().GetFadeState() != cGame::fs_loading; ++frame)
    {
        headless.RunFrames(1, 0.05f);
        ExpectShown(Game().GetFadeState() == cGame::fs_loading, "frame " + std::to_string(frame));
    }
    ASSERT_EQ(cGame::fs_loading, Game().GetFadeState());
    const std::vector<float> first = AntPose();
    headless.RunFrames(2, 0.05f);
    // However far the load has come, the game screen is not back before its fade has darkened.
    ASSERT_EQ(cGame::fs_loading, Game().GetFadeState());
    EXPECT_NE(first, AntPose()) << "the ant walks during the load";

    ASSERT_TRUE(headless.FinishJobs(0.05f));
    for (int frame = 0; frame < 500 && Game().GetFadeState() != cGame::fs_game; ++frame)
        headless.RunFrames(1, 0.05f);
    ASSERT_EQ(cGame::fs_game, Game().GetFadeState());
    ExpectShown(false, "after the load");
    EXPECT_NE(nullptr, Game().GetWorld()->FindChild("w0_1")) << "the sample world is loaded";
}
