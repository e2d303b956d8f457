// A headless lane level (BugFieldFixture.h) of two starts with fighting kinds written for the
// combat tests on the sample mite model and its animations: "mite_attack" (0.8 s), "mite_death"
// (1.33 s) and "mite_special" (4.4 s). Bugs are placed by hand, off the lanes, and driven by whole game
// frames of 0.02 s, so that their animations, projectiles and physics run as in play. Bugs stand still
// unless their kind gives them a speed; the targets "dummy" (a walker) and "hornet" (a flyer) have no
// attacks.
#pragma once

#include "engine/render/AnimatedObject.h"
#include "game/bugs/BugFieldFixture.h"
#include "game/support/BugSetters.h"

#include <string>
#include <utility>

class cCombatFieldTest : public BugLaneTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        const std::string body = "sp \"Model\" \"Bugs/mite\"\r\nsp \"AnimWalk\" \"Bugs/mite_walk\"\r\n"
                                 "sp \"AnimIdle\" \"Bugs/mite_walk\"\r\nsp \"AnimHurt\" \"Bugs/mite_death\"\r\n"
                                 "sp \"Mass\" 1\r\nsp \"Radius\" 2\r\nsp \"InitialHealth\" 100\r\nsp \"Speed\" 0\r\n"
                                 "sp \"AttackWaitMin\" 1\r\nsp \"AttackWaitMax\" 1\r\n";
        const std::string attack = "sp \"AnimNormalAttack\" \"Bugs/mite_attack\"\r\n";
        const std::string special = "sp \"AnimSpecialAttack\" \"Bugs/mite_special\"\r\n";
        const cKinds kinds = {
            {"dummy", body},
            {"hornet", body + "sp \"CanFly\" 1\r\n"},
            {"fighter", body + attack + "sp \"MeleeDamage\" 4\r\nsp \"MeleeDistance\" 2\r\n"
                                        "sp \"AttackHitFrame\" 0.2 0.5 -1 -1\r\nsp \"AttackSfx\" \"sfx/bite\"\r\n"},
            {"bee", body + attack + "sp \"CanFly\" 1\r\nsp \"MeleeDamage\" 3\r\nsp \"MeleeDistance\" 2\r\n"},
            {"rhinobeetle", body + attack + "sp \"Speed\" 10\r\nsp \"MeleeDamage\" 5\r\nsp \"MeleeDistance\" 2\r\n"
                                            "sp \"SpecialDamage\" 30\r\n"},
            {"shooter", body + attack + "sp \"RangedDamage\" 6\r\nsp \"RangedDistance\" 150\r\n"
                                        "sp \"RangedRange\" 0.5\r\nsp \"AttackHitFrame\" 0.3 0.6 -1 -1\r\n"
                                        "sp \"ProjectileSfx\" \"sfx/shot\"\r\n"},
            {"spider", body + "sp \"AnimSpecialAttack\" \"Bugs/mite_death\"\r\nsp \"SpecialDamage\" 40\r\n"
                              "sp \"RangedDistance\" 150\r\nsp \"RangedRange\" 0.5\r\nsp \"Reload\" 5\r\n"},
            {"toxicbug", body + attack + "sp \"RangedDamage\" 10\r\nsp \"RangedDistance\" 60\r\n"
                                         "sp \"RangedRange\" 0.5\r\nsp \"AttackHitFrame\" 0.1 0.6 -1 -1\r\n"},
            {"caterpillar", body + special + "sp \"SpecialDamage\" 10\r\nsp \"AirDistance\" 200\r\nsp \"Reload\" 4\r\n"},
            {"poisonpillar", body + special + "sp \"SpecialDamage\" 10\r\nsp \"AirDistance\" 200\r\nsp \"Reload\" 4\r\n"},
            {"toxichero", body + special + "sp \"SpecialDamage\" 15\r\nsp \"AirDistance\" 100\r\nsp \"Reload\" 4\r\n"},
            {"wasphero", body + special + "sp \"AnimNormalAttack\" \"Bugs/mite_special\"\r\nsp \"CanFly\" 1\r\n"
                                         "sp \"Speed\" 20\r\nsp \"SpecialDamage\" 12\r\n"
                                         "sp \"AirDistance\" 100\r\nsp \"Reload\" 4\r\n"},
            {"bomberbee", body + "sp \"AnimSpecialAttack\" \"Bugs/mite_attack\"\r\nsp \"CanFly\" 1\r\n"
                                 "sp \"SpecialDamage\" 9\r\nsp \"AirDistance\" 100\r\nsp \"Reload\" 4\r\n"
                                 "sp \"AttackHitFrame\" 0.2 0.4 0.6 -1\r\n"},
        };
        StartOnLane("SpawnEntity \"S0\" \"START\"\r\nSpawnEntity \"S1\" \"START\"\r\n"
                    "> \"S0\"\r\n\tConnectTo \"S1\"\r\n\tsp \"Direction\" 0 -1 0\r\n\tsp \"Index\" 0\r\n"
                    "\tsp \"Position\" 0 0 0\r\n\tsp \"SideID\" 0\r\n\t<\r\n"
                    "> \"S1\"\r\n\tsp \"Direction\" 0 1 0\r\n\tsp \"Index\" 0\r\n\tsp \"Position\" 0 -240 0\r\n"
                    "\tsp \"SideID\" 1\r\n\t<\r\n",
                    kinds, "sp \"EnemyBaseSize\" 100\r\n");
    }

    // A bug of the kind at the place, facing -y; a flyer flies at that place.
    ceBug* Place(const char* kind, int side, const cVector3& at)
    {
        ceBug* bug = world->SpawnBug(kind, side, 0, false, true);
        if (bug == nullptr)
            return nullptr;
        bug->SetPosition(at);
        bug->SetDirection(cVector3(0.0f, -1.0f, 0.0f));
        cBugSetters::SetFlying(bug, bug->CanFly());
        bug->SetWaypoints(nullptr);
        return bug;
    }

    static float AnimationTime(const ceBug* bug) { return bug->GetModelObject()->GetAnimationTime(); }
};
