// The two shows the level's frame runs besides missions: the menu level, which keeps small battles
// going behind the main menu with a bug for each side every 20 s, and the credits roll, the game's
// ending, which darkens the field, plays the title music and sends one bug after another, each
// carrying a credit, before the closing victory banner.
#include "game/level/Level.h"

#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "game/Game.h"
#include "game/bugs/Bug.h"
#include "game/players/Profile.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"

namespace
{

constexpr float MenuSendingSeconds = 20.0f;
// The menu level sends nothing while this many bugs are on the field.
constexpr int MenuFieldFull = 25;
// A flyer is not sent while more than this many fly.
constexpr int MenuMaxFlyers = 4;
const char* const MenuFlyers[] = {"bee", "wasp", "bomberbee", "hornet", "wildbee"};

bool IsMenuFlyer(const cString& bugClass)
{
    for (const char* flyer : MenuFlyers)
    {
        if (bugClass == flyer)
            return true;
    }
    return false;
}

enum eCreditsAction
{
    CreditsBugOnly,
    CreditsOpening,   // title music, the field darkening, the first objective
    CreditsFlyHeight, // flyers come down to the camera
    CreditsSecondPart,
    CreditsEnd
};

// One event of the roll at `time` seconds. A credit bug carries the text of its names, a line break
// and its localised role, or for names only a line break and the names.
struct sCreditsEvent
{
    float time;
    eCreditsAction action;
    const char* bugClass; // null: no credit bug
    const char* role;     // null: names only
    const char* names;
    float textSeconds;
};

const sCreditsEvent CreditsEvents[] = {
    {15.0f, CreditsOpening, "spider", "GUI_PROGDES", "GUI_CREDITNAMES_01", 15.0f},
    {25.0f, CreditsBugOnly, "ant", "GUI_ARTDES", "GUI_CREDITNAMES_02", 15.0f},
    {35.0f, CreditsFlyHeight, "bomberbee", "GUI_MUSSFX", "GUI_CREDITNAMES_03", 15.0f},
    {45.0f, CreditsBugOnly, "bee", "GUI_TESTING", "GUI_CREDITNAMES_04", 18.0f},
    {55.0f, CreditsBugOnly, "giantwaterbeetle", "GUI_BETATEST", "GUI_CREDITNAMES_05", 15.0f},
    {65.0f, CreditsBugOnly, "stinkbug", "GUI_BETATEST", "GUI_CREDITNAMES_06", 15.0f},
    {80.0f, CreditsSecondPart, "littlebeetle", nullptr, "GUI_CREDITNAMES_07", 15.0f},
    {90.0f, CreditsBugOnly, "toxicbug", nullptr, "GUI_CREDITNAMES_08", 15.0f},
    {100.0f, CreditsBugOnly, "waterbeetle", nullptr, "GUI_CREDITNAMES_09", 18.0f},
    {118.0f, CreditsEnd, nullptr, nullptr, nullptr, 0.0f},
};

constexpr float CreditsTextDelay = 3.0f;

void SendCreditBug(cGameWorld* world, const sCreditsEvent& event)
{
    ceBug* bug = world->SpawnBug(event.bugClass, 0, 0, false, false);
    if (bug == nullptr)
        return;
    const cString names = cInterpreter::GetText(event.names);
    const cString text =
        event.role != nullptr ? names + "\n" + cInterpreter::GetText(event.role) : cString("\n") + names;
    bug->ShowText(text, event.textSeconds, CreditsTextDelay, 0.0f);
    world->SetSelectedEntity(bug);
}

} // namespace

void cLevel::StartCredits()
{
    creditsTimer = 0.01f;
}

void cLevel::UpdateMenuLevel(float dt)
{
    menuTimer -= dt;
    if (menuTimer > 0.0f)
        return;
    const cSearchList* bugs = GroupMembers("Bugs");
    cGameWorld* world = World();
    if (world != nullptr && (bugs == nullptr || bugs->GetCount() < MenuFieldFull))
        SendMenuBugs(world);
    menuTimer = MenuSendingSeconds;
}

void cLevel::SendMenuBugs(cGameWorld* world)
{
    cGame* game = cGame::GetGame();
    cProfile* profile = game != nullptr ? game->GetProfile(0) : nullptr;
    if (profile == nullptr)
    {
        for (int side : {1, 0})
            world->SpawnBug("ant", side, random.Int(3), false, false);
        return;
    }
    int flyers = 0;
    const cSearchList* bugs = GroupMembers("Bugs");
    for (int i = 0; bugs != nullptr && i < bugs->GetCount(); ++i)
    {
        const ceBug* bug = BugAt(*bugs, i);
        if (bug != nullptr && bug->IsInPlay() && IsMenuFlyer(bug->GetBugClass()))
            ++flyers;
    }
    const cSearchList& kinds = profile->GetUnlockedBugs();
    if (kinds.GetCount() == 0)
        return;
    for (int side : {1, 0})
    {
        const int index = kinds.GetCount() >= 2 ? random.Int(kinds.GetCount()) : 0;
        const cString bugClass = kinds.GetAt(index)->GetName();
        if (IsMenuFlyer(bugClass) && flyers > MenuMaxFlyers)
            continue;
        world->SpawnBug(bugClass, side, random.Int(3), false, false);
    }
}

void cLevel::UpdateCredits(float dt)
{
    const float t = creditsTimer;
    const int count = static_cast<int>(sizeof(CreditsEvents) / sizeof(CreditsEvents[0]));
    // At most one event a frame: a long frame that passes two skips the later one.
    for (int i = 0; i < count; ++i)
    {
        if (t < CreditsEvents[i].time && CreditsEvents[i].time <= t + dt)
        {
            if (cGameWorld* world = World())
                RunCreditsEvent(world, i);
            break;
        }
    }
    creditsTimer += dt;
}

void cLevel::RunCreditsEvent(cGameWorld* world, int index)
{
    const sCreditsEvent& event = CreditsEvents[index];
    switch (event.action)
    {
    case CreditsOpening:
        if (g_soundManager != nullptr)
            g_soundManager->PlayMusic("music/title", 1.0f, 2, 2.0f, 0);
        cModule::Execute(this, "setlight 5 ff5090a0 20202020 ffffffff 1 30 0 180 200");
        SetStringProperty("Objective", "GUI_CREDITS_01");
        break;
    case CreditsFlyHeight:
        world->SetProperty("FlyHeight", 50.0f);
        break;
    case CreditsSecondPart:
        SetStringProperty("Objective", "GUI_CREDITS_02");
        break;
    case CreditsEnd:
        if (cGameInterface* ui = world->GetInterface())
            ui->ShowVictory(cInterpreter::GetText("GUI_THEEND"));
        break;
    case CreditsBugOnly:
        break;
    }
    if (event.bugClass != nullptr)
        SendCreditBug(world, event);
}
