// A side's player, the entity of type "PLAYER" ("Player0" for side 0, "Player1" for the second player
// of a two-player game): the side's hive health, its nectar (the currency that buys bugs) and essence,
// the bug kind card chosen for the next launch, the statistics of the mission that the results page
// shows and that earn medals, and the side's own bug kind cards as its children. It has no model.
//
// The cards are made by Initialize from the current profiles: player 0's unlocked kinds, then those of
// the second profile that player 0 lacks, and in a two-player game also "stinkbug" and "rhinobeetle",
// so both sides of a two-player game buy from the same set, each with its own reload timers.
#pragma once

#include "base/String.h"
#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceBugInfo;

class cePlayer : public cBody
{
public:
    enum
    {
        PropertyNectarCount = 11,
        PropertyEssenceCount = 12
    };
    // Gathered nectar that earns the nectar medal.
    static constexpr int NectarMedalAmount = 150;
    static constexpr float DefaultHiveHealth = 25.0f;

    // Type "PLAYER", with the body commands; 25 of 25 health, nothing else yet.
    cePlayer();

    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // Makes the side's cards from the current profiles.
    void Initialize() override;
    cBody* Spawn(const cString& newName) override { return SpawnInstance<cePlayer>(newName); }

    int GetNectarCount() const { return nectarCount; }
    int GetEssenceCount() const { return essenceCount; }
    // A positive amount also counts as gathered; spending (a negative amount) does not.
    void AddNectar(int amount);
    // Counts gathered nectar; from 150 on, every gathering asks the in-game interface for the nectar
    // medal, which it grants once per mission.
    void AddCollectedNectar(int amount);
    void AddEssence(int amount);

    float GetHiveHealth() const { return hiveHealth; }
    float GetMaxHiveHealth() const { return maxHiveHealth; }
    // Health and the hive bar's scale both take the value.
    void SetHiveHealth(float value);
    // Never below 0.
    void DamageHive(float amount);
    // Health / 10, or -1 when the hive had no health to start with.
    float GetScaledHiveHealth() const;

    // The card of the bug kind chosen for the next launch, or null.
    ceBugInfo* GetSelectedBugInfo() const { return selectedBugInfo; }
    void SetSelectedBugInfo(ceBugInfo* card) { selectedBugInfo = card; }
    // The player's card of exactly that kind, or null.
    ceBugInfo* FindCard(const cString& kind) const;

    // The mission's statistics; the launch, the bugs' kill and death rules and the set-up of a resumed
    // mission change them directly.
    int totalGatheredNectar = 0;
    int totalBattlesWon = 0;
    int airBattlesWon = 0;
    int bombed = 0;
    int winsInRow = 0;
    int reachedWithoutBattle = 0;
    int bugsCreated = 0;
    int bugsLost = 0;

private:
    // A card for the kind, unless the player has one already.
    void AddCard(const cString& kind);

    int nectarCount = 0;
    int essenceCount = 0;
    ceBugInfo* selectedBugInfo = nullptr;
    float hiveHealth = DefaultHiveHealth;
    float maxHiveHealth = DefaultHiveHealth;
};
