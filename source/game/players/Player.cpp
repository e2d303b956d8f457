// The player entity: nectar, essence, hive and the side's cards.
#include "game/players/Player.h"

#include "base/MemoryManager.h"
#include "engine/core/Property.h"
#include "game/Game.h"
#include "game/ScriptNumbers.h"
#include "game/players/BugInfo.h"
#include "game/players/Profile.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"

// Keeps one side's stock, hive health and bug kind cards. Nectar and essence are counted in
// whole-number members, and the property records are only their script-side copies, synchronised
// by UpdateProperty and CommitProperty. Initialize fills the child list with cards through
// AddCard, and FindCard searches that same list, which is what keeps a kind from appearing twice.
cePlayer::cePlayer()
{
    type = "PLAYER";
    RegisterProperty("NectarCount", PropertyNectarCount, 0.0f);
    RegisterProperty("EssenceCount", PropertyEssenceCount, 0.0f);
    RegisterBodyCommands();
}

void cePlayer::UpdateProperty(cProperty* property)
{
    if (property->GetId() == PropertyNectarCount)
        property->SetValue(static_cast<float>(nectarCount), 0);
    else if (property->GetId() == PropertyEssenceCount)
        property->SetValue(static_cast<float>(essenceCount), 0);
    else
        cBody::UpdateProperty(property);
}

void cePlayer::CommitProperty(cProperty* property)
{
    // The fraction is dropped on the way in: a committed 12.9 becomes 12 nectar, and the next
    // UpdateProperty writes 12 back.
    if (property->GetId() == PropertyNectarCount)
        nectarCount = game::TruncateToInt(property->GetValue(0));
    else if (property->GetId() == PropertyEssenceCount)
        essenceCount = game::TruncateToInt(property->GetValue(0));
    else
        cBody::CommitProperty(property);
}

void cePlayer::Initialize()
{
    const cGame* game = cGame::GetGame();
    if (game == nullptr)
        return;
    for (int slot = 0; slot < 2; ++slot)
    {
        // An empty profile slot is skipped. Kinds that slot 1 shares with slot 0 add nothing, as
        // AddCard finds their cards already there.
        const cProfile* profile = game->GetProfile(slot);
        if (profile == nullptr)
            continue;
        const cSearchList& kinds = profile->GetUnlockedBugs();
        for (int i = 0; i < kinds.GetCount(); ++i)
            AddCard(kinds.GetAt(i)->GetName());
    }
    if (game->IsTwoPlayer())
    {
        // These two need no unlocking in a two-player game; if a profile has them unlocked, the
        // calls change nothing.
        AddCard("stinkbug");
        AddCard("rhinobeetle");
    }
}

void cePlayer::AddCard(const cString& kind)
{
    if (FindCard(kind) != nullptr)
        return;
    ceBugInfo* card = ZNEW ceBugInfo();
    AttachChild(card);
    card->Initialize();
    // The card gets its kind name only here, so FindCard cannot match it before Load has run.
    card->Load(kind);
}

ceBugInfo* cePlayer::FindCard(const cString& kind) const
{
    for (int i = 0; i < children.GetCount(); ++i)
    {
        cModule* child = static_cast<cModule*>(children.GetAt(i));
        // The type is compared first because the cast is unchecked and other modules may be
        // children too.
        if (child->GetType() == "BUGINFO" && static_cast<ceBugInfo*>(child)->GetClassName() == kind)
            return static_cast<ceBugInfo*>(child);
    }
    return nullptr;
}

void cePlayer::AddNectar(int amount)
{
    nectarCount = game::WrappingAdd(nectarCount, amount);
    if (amount > 0)
        AddCollectedNectar(amount);
}

void cePlayer::AddCollectedNectar(int amount)
{
    totalGatheredNectar = game::WrappingAdd(totalGatheredNectar, amount);
    // With 140 gathered, 20 more make 160 and pass the mark of 150. Without a world or interface
    // the total still grows, so a later gathering can ask for the medal.
    if (totalGatheredNectar < NectarMedalAmount)
        return;
    const cGame* game = cGame::GetGame();
    cGameWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    if (world != nullptr && world->GetInterface() != nullptr)
        world->GetInterface()->AwardMedal(0);
}

void cePlayer::AddEssence(int amount)
{
    essenceCount = game::WrappingAdd(essenceCount, amount);
}

void cePlayer::SetHiveHealth(float value)
{
    hiveHealth = value;
    maxHiveHealth = value;
}

void cePlayer::DamageHive(float amount)
{
    hiveHealth -= amount;
    if (hiveHealth < 0.0f)
        hiveHealth = 0.0f;
}

float cePlayer::GetScaledHiveHealth() const
{
    // The starting health decides only between a value and -1: 25 health gives 2.5, and a hive
    // beaten down to 0 gives 0, not -1.
    return maxHiveHealth != 0.0f ? hiveHealth / 10.0f : -1.0f;
}
