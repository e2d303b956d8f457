// The editor's input and view tests: the sample world loaded as the game loads it, in edit mode,
// with an aimed select ray (cAimedRayCast) that says which handle lies under the cursor and where the
// ray meets the support grid, and helpers that send the in-game interface item's events to the
// editor and run its view update on its own (so that the world's frame does not move the cursor).
#pragma once

#include "EditorTestWorld.h"

#include "engine/gui/EventHandler.h"
#include "game/editor/Grid.h"
#include "game/screens/GameInterface.h"
#include "game/support/AimedRayCast.h"

class EditorEventTest : public EditorTestWorld
{
protected:
    static constexpr int Left = cEditor::LeftButton;
    static constexpr int Middle = cEditor::MiddleButton;
    static constexpr int Right = cEditor::RightButton;

    void SetUp() override
    {
        EditorTestWorld::SetUp();
        cModule::Execute(&headless.Game(), "LoadWorld editortest");
        ASSERT_TRUE(headless.FinishJobs());
        headless.RunFrames(60, 0.05f);
        ASSERT_EQ(cGame::fs_game, headless.Game().GetFadeState());
        cAimedRayCast::Install(world);
        Run("EditMode 1");
        ASSERT_NE(nullptr, Handle("EO_WayPoint0"));
        ray = dynamic_cast<cAimedRayCast*>(editor->GetSelectRayCast());
        ASSERT_NE(nullptr, ray);
        View();
    }

    // One event of the in-game interface item, as the item reports it (item id 0 unless given).
    void Send(int code, float a, float b = 0.0f, int itemId = 0)
    {
        editor->OnEvent(world->GetInterface(), code, itemId, a, b, nullptr);
    }
    void MoveTo(float x, float y) { Send(InterfaceEvent::Move, x, y); }
    // The cursor to (x, y), then a press of the button with the handle (or nothing) under it.
    void Press(int button, cEditorObject* under, float x = 100.0f, float y = 100.0f)
    {
        Aim(under);
        MoveTo(x, y);
        Send(InterfaceEvent::Down, static_cast<float>(button));
    }
    void Release(int button) { Send(InterfaceEvent::Up, static_cast<float>(button)); }
    void Click(int button, cEditorObject* under)
    {
        Press(button, under);
        Release(button);
    }
    void Key(int code, bool down = true) { Send(down ? InterfaceEvent::KeyDown : InterfaceEvent::KeyUp, static_cast<float>(code)); }
    void View(float dt = 0.02f) { editor->UpdateView(dt); }
    // The handle under the cursor, or nothing.
    void Aim(cEditorObject* under) { ray->AimAt(under); }
    void GroundAt(float x, float y, float z = 0.0f) { ray->AimGround(editor->GetSupportGrid(), cVector3(x, y, z)); }

    cAimedRayCast* ray = nullptr;
};
