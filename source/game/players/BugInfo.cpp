// The bug kind card's properties, reload and script.
#include "game/players/BugInfo.h"

#include "engine/core/Property.h"
#include "game/Game.h"
#include "game/UserFiles.h"

// Keeps the shop values of one bug kind and times its reload. The values rest in the property
// records alone, so UpdateProperty and CommitProperty pass just the other numbers on to cBody.
// Load fills the records from the kind's script; StartReload then copies "ReloadTime" into the
// timer, which Update counts down.
ceBugInfo::ceBugInfo()
{
    type = "BUGINFO";
    RegisterStringProperty("ButtonImage", PropertyButtonImage, "GUI/main/maingui_circle");
    RegisterStringProperty("NameText", PropertyNameText, "");
    RegisterStringProperty("StatText", PropertyStatText, "");
    RegisterStringProperty("DescText", PropertyDescText, "");
    RegisterProperty("Price", PropertyPrice, 0.0f);
    RegisterProperty("ReloadTime", PropertyReloadTime, 10.0f);
    RegisterProperty("Priority", PropertyPriority, 0.0f);
}

namespace
{

bool IsCardProperty(int id)
{
    // 15 lies inside the range 11 to 18 but is no card property, so cBody gets it.
    return id >= ceBugInfo::PropertyNameText && id <= ceBugInfo::PropertyDescText && id != 15;
}

} // namespace

void ceBugInfo::UpdateProperty(cProperty* property)
{
    if (!IsCardProperty(property->GetId()))
        cBody::UpdateProperty(property);
}

void ceBugInfo::CommitProperty(cProperty* property)
{
    const int id = property->GetId();
    if (id == PropertyReloadTime)
    {
        const cGame* game = cGame::GetGame();
        // The record itself is halved, so its readers need no two-player case: a committed 10 is
        // read back as 5.
        if (game != nullptr && game->IsTwoPlayer())
            property->SetValue(property->GetValue(0) * 0.5f, 0);
        return;
    }
    if (!IsCardProperty(id))
        cBody::CommitProperty(property);
}

void ceBugInfo::Initialize()
{
    AddToGroup("BugInfos");
}

void ceBugInfo::Update(float step, float frameTime)
{
    if (reloadTimer != 0.0f)
    {
        reloadTimer -= step;
        // IsReloaded tests for exactly 0, so an overshoot is cut: 0.02 left and a step of 0.05
        // would leave -0.03.
        if (reloadTimer <= 0.0f)
            reloadTimer = 0.0f;
    }
    cBody::Update(step, frameTime);
}

void ceBugInfo::Load(const cString& kind)
{
    if (game::AcceptFolderName(*this, "load", "bug kind card", kind))
        RunScript("Scripts/BugInfos/" + kind);
    className = kind;
}

void ceBugInfo::StartReload()
{
    reloadTimer = GetProperty("ReloadTime");
}

float ceBugInfo::GetReloadProgress()
{
    const float reloadTime = GetProperty("ReloadTime");
    // Guards the division below, where 4 seconds left of 10 give 0.6.
    if (reloadTime <= 0.0f)
        return 1.0f;
    return (reloadTime - reloadTimer) / reloadTime;
}
