// The in-game interface's items: built once, off-screen, at the interface width of the moment; the
// reset between missions and the cinema bars.
#include "game/screens/GameInterface.h"

#include "engine/core/Interpreter.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "game/Game.h"
#include "game/TickSource.h"
#include "game/screens/BugButton.h"

namespace
{
// Creates the panels, texts and buttons once in the constructor and parks the sliding ones outside
// the 1200-high screen, so that the state code later moves and fades these same items. Child
// positions count from the parent, so a sliding panel carries its icons and texts along. The build
// order matters: the second side's root comes before that side's choice, and the texts come last
// because some hang on the hive panels and the first ready button. Reset empties slots and medal
// flags between missions, and ShowPanels slides the two bars and, during play, the buy buttons the
// opposite way.
constexpr std::uint32_t PlainTop = 0xFFFFFFC0u;
constexpr std::uint32_t PlainBottom = 0xFFFFC080u;

// Without a renderer the width is 0, and positions counted from the right edge turn negative, such
// as w - 512 = -512.
int GuiWidth()
{
    return g_renderer != nullptr ? g_renderer->GetGuiWidth() : 0;
}

// A panel with the texture's size where the texture exists; w and h below 0 keep that size.
ciImagePanel* AddPanel(cInterfaceObject* parent, const char* image, float x, float y, float w = -1.0f,
                       float h = -1.0f)
{
    auto* panel = ZNEW ciImagePanel();
    parent->AttachChild(panel);
    panel->SetImage(image);
    panel->SetIPosition(x, y);
    // Only w is tested, so a caller that gives a width must give a height too, or the default -1
    // is passed on as the height.
    if (w >= 0.0f)
        panel->SetSize(w, h);
    return panel;
}

// Takes the keys of the two texts, not the texts themselves, and looks both up once, when the
// panel is built.
void GiveTooltip(ciImagePanel* panel, const char* title, const char* text)
{
    panel->SetTooltip(cInterpreter::GetText(title));
    panel->SetTooltipDetail(cInterpreter::GetText(text));
    panel->SetTooltipTopColor(PlainTop);
    panel->SetTooltipBottomColor(PlainBottom);
    panel->SetTooltipDetailTopColor(PlainTop);
    panel->SetTooltipDetailBottomColor(PlainBottom);
    panel->SetPassThrough(false);
}

// The looks are filled by position in braces, so changing the order of these fields silently
// changes each look written below.
struct cTextLook
{
    float glyphWidth;
    float glyphHeight;
    float spacing;
    float lineSpacing;
    // 0 is used for the counters and the first player's label, 1 for the titles that span the
    // screen, 2 for the second player's label at the right edge.
    int alignment;
    std::uint32_t top;
    std::uint32_t bottom;
};

cText* AddText(cInterfaceObject* parent, const cString& text, const cTextLook& look, float x, float y, float w,
               float h, const char* font = "menufont_01")
{
    auto* item = ZNEW cText();
    parent->AttachChild(item);
    item->SetFont(font);
    item->SetText(text);
    // SetStyle takes its values in another order than the struct holds them: top colour and
    // alignment first, bottom colour before line spacing.
    item->SetStyle(look.top, look.alignment, look.glyphWidth, look.glyphHeight, look.spacing, look.bottom,
                   look.lineSpacing);
    item->SetRect(x, y, w, h);
    return item;
}

const cTextLook CounterLook = {40.0f, 40.0f, -0.02f, 0.0f, 0, PlainTop, PlainBottom};
} // namespace

// Runs the build steps in the order their parents need, and leaves the interface hidden until
// SetState is called.
cGameInterface::cGameInterface()
{
    kindName = "GameInterface";
    SetPassThrough(false);
    SetKey(10);
    type = "GAMEINTERFACE";
    SetName("GameInterface");
    randomSeed = game::GetTickCount();
    const int w = GuiWidth();
    SetSize(static_cast<float>(w), 1200.0f);

    // The bar is 136 high, so at y -144 it ends 8 above the screen; the lower one starts 16 below
    // the 1200 line. Both are also fully transparent until ShowPanels fades them in.
    topBar = AddPanel(this, "GUI/main/maingui_black", 0.0f, -144.0f, static_cast<float>(w), 136.0f);
    topBar->SetColor(0x00000000u);
    bottomBar = AddPanel(this, "GUI/main/maingui_black", 0.0f, 1216.0f, static_cast<float>(w), 136.0f);
    bottomBar->SetColor(0x00000000u);
    BuildTopPanels(w);
    BuildHivePanels(w);
    // Holds side 1's choice panel, slots, offered buttons and ready button, which BuildChoice
    // attaches here, so it has to exist before the loop below.
    secondSideRoot = ZNEW cInterfaceObject();
    AttachChild(secondSideRoot);
    secondSideRoot->SetRect(0.0f, 0.0f, static_cast<float>(w), 1200.0f);
    for (int side = 0; side < Sides; ++side)
        BuildChoice(side, w);
    // Has to follow the hive panels and the choices: it attaches texts to hivePanel,
    // enemyHivePanel and readyButtons[0].
    BuildTexts(w);
    // The world writes its cursor label here; it is kept out of the item tree and not drawn.
    cursorLabel = ZNEW cText();
    // Assigned directly, so none of the slides or the world pause that SetState brings with this
    // state happen during construction.
    state = hs_hidden;
}

cGameInterface::~cGameInterface()
{
    // Reset still moves items and empties buttons, so it has to run while they exist.
    Reset();
    // No parent holds this label, so it is deleted here by hand.
    delete cursorLabel;
}

// Both sides use the same offsets inside their panel; only the panel's image and x differ.
void cGameInterface::BuildTopPanels(int w)
{
    const cTextLook essenceLook = {40.0f, 40.0f, -0.02f, 0.0f, 0, 0xFFCFFFFFu, 0xFF80C0FFu};
    const cTextLook countLook = {40.0f, 40.0f, -0.02f, 0.0f, 0, 0xFFFFD060u, 0xFFC09040u};
    for (int s = 0; s < Sides; ++s)
    {
        // The right panel starts 512 from the right edge: at a width of 1600 its x is 1088. At y
        // -250 both wait above the screen until SlideTopPanels brings them to 0.
        topPanel[s] = s == 0 ? AddPanel(this, "GUI/Main/maingui_top", 0.0f, -250.0f)
                             : AddPanel(this, "GUI/Main/maingui_top_right", static_cast<float>(w - 512), -250.0f);
        nectarText[s] = AddText(topPanel[s], "0", CounterLook, 128.0f, 12.0f, 128.0f, 66.0f);
        nectarIcon[s] = AddPanel(topPanel[s], "Particles/nectar_01", 88.0f, 16.0f, 32.0f, 32.0f);
        // The glow shares the icon's centre: 68 + 36 and 88 + 16 both give 104, and vertically
        // both give 32. Move the two together.
        nectarGlow[s] = AddPanel(topPanel[s], "GUI/Gizmos/glow_star_01", 68.0f, -4.0f, 72.0f, 72.0f);
        nectarGlow[s]->GetImage()->SetMaterial("SYSTEM/zadditive");
        // The tooltip sits on the 72-wide glow rather than the 32-wide icon, which gives the
        // pointer a larger target.
        GiveTooltip(nectarGlow[s], "TOOLTIP_NECTARPOINTS", "TOOLTIP_NECTARPOINTS_DETAILS");
        essenceText[s] = AddText(topPanel[s], "0", essenceLook, 232.0f, 12.0f, 128.0f, 66.0f);
        essenceIcon[s] = AddPanel(topPanel[s], "Particles/essence_01", 192.0f, 16.0f, 32.0f, 32.0f);
        essenceGlow[s] = AddPanel(topPanel[s], "GUI/Gizmos/glow_star_01", 172.0f, -4.0f, 72.0f, 72.0f);
        essenceGlow[s]->GetImage()->SetMaterial("SYSTEM/zadditive");
        GiveTooltip(essenceGlow[s], "TOOLTIP_ESSENCEPOINTS", "TOOLTIP_ESSENCEPOINTS_DETAILS");
        bugIcon[s] = AddPanel(topPanel[s], "GUI/main/bug_01", 288.0f, 8.0f, 48.0f, 48.0f);
        GiveTooltip(bugIcon[s], "TOOLTIP_CURMAX", "TOOLTIP_CURMAX_DETAILS");
        bugCountText[s] = AddText(topPanel[s], "20/20", countLook, 336.0f, 12.0f, 192.0f, 66.0f);
    }
}

void cGameInterface::BuildHivePanels(int w)
{
    hivePanel = AddPanel(this, "GUI/Main/maingui_base_small", -16.0f, 1386.0f);
    GiveTooltip(hivePanel, "TOOLTIP_HIVESTATUS", "TOOLTIP_HIVESTATUS_DETAILS");
    // The same image lies twice at one position: this copy in half-transparent grey, the next in
    // full colour. A change of position has to be made to both.
    hiveBarBack = AddPanel(hivePanel, "GUI/Main/maingui_basebar_small", 96.0f, 68.0f);
    hiveBarBack->SetColor(0x80606060u);
    hiveBar = AddPanel(hivePanel, "GUI/Main/maingui_basebar_small", 96.0f, 68.0f);
    hiveBar->SetColor(0xFFFFC060u);
    enemyHivePanel = AddPanel(this, "GUI/Main/maingui_base_small_right", static_cast<float>(w - 348), 1386.0f);
    GiveTooltip(enemyHivePanel, "TOOLTIP_EHIVESTATUS", "TOOLTIP_EHIVESTATUS_DETAILS");
    enemyHiveBarBack = AddPanel(enemyHivePanel, "GUI/Main/maingui_basebar_small", 36.0f, 68.0f);
    enemyHiveBarBack->SetColor(0x80606060u);
    enemyHiveBar = AddPanel(enemyHivePanel, "GUI/Main/maingui_basebar_small", 36.0f, 68.0f);
    enemyHiveBar->SetColor(0xFFFFC060u);
}

// Builds one side's choice with everything stacked below or beside the screen; EnterChooseBugs
// later spreads the items out.
void cGameInterface::BuildChoice(int s, int w)
{
    // Side 0 hangs directly on the interface and side 1 on secondSideRoot, which has the same
    // origin, so both sides use screen coordinates.
    cInterfaceObject* root = s == 0 ? static_cast<cInterfaceObject*>(this) : secondSideRoot;
    // Centres an item 120 wide: at a width of 1600 this is 740. SlideChoiceAway sends the buttons
    // back to the same x.
    const float centre = static_cast<float>(w / 2 - 60);
    choicePanel[s] = AddPanel(root, "GUI/Menu/menu_briefing_panel", static_cast<float>(w / 2 - 248), 1320.0f);
    choicePanel[s]->SetColor(0x00000000u);
    const cTextLook titleLook = {32.0f, 48.0f, 0.0f, 0.0f, 1, 0xCFFFFFC0u, 0xCFFFC080u};
    choiceTitle[s] = AddText(choicePanel[s], cInterpreter::GetText("GUI_CHOOSEBUGS"), titleLook, 0.0f, 40.0f, 512.0f,
                             72.0f);
    // Clears the colours the look has just set, so the title stays invisible until
    // EnterChoosePaused fades it in.
    choiceTitle[s]->SetColors(0x00000000u, 0x00000000u);
    const cTextLook labelLook = {40.0f, 40.0f, 0.0f, 0.0f, s == 0 ? 0 : 2, 0xCFFFFFC0u, 0xCFFFC080u};
    // Unlike the rest of the choice, both labels hang on the interface itself. At w - 528 with a
    // width of 512 the right one ends 16 before the edge, matching the left margin.
    playerLabel[s] = AddText(this, "", labelLook, s == 0 ? 16.0f : static_cast<float>(w - 528), 1052.0f, 512.0f, 72.0f);
    playerLabel[s]->SetColors(0x00000000u, 0x00000000u);
    playerLabel[s]->SetActive(false);
    for (int j = 0; j < ChosenSlots; ++j)
    {
        auto* button = ZNEW ciBugButton();
        root->AttachChild(button);
        // Slots stand 120 apart, from y 96 for the first to 936 for the eighth. SlotY and
        // MoveChosenButtons use the same formula, so a change here has to be made there too.
        button->SetIPosition(s == 0 ? -192.0f : static_cast<float>(w + 72), 96.0f + 120.0f * j);
        button->SetPlayer(s);
        chosenButtons[s][j] = button;
    }
    for (int k = 0; k < OfferedSlots; ++k)
    {
        auto* button = ZNEW ciBugButton();
        root->AttachChild(button);
        // All offered buttons start at one spot under the middle of the screen and get their grid
        // places when the choice opens.
        button->SetIPosition(centre, 1320.0f);
        button->SetPlayer(s);
        availableButtons[s][k] = button;
    }
    cButton* ready = ZNEW cButton();
    root->AttachChild(ready);
    // Starts as a push button, as one player needs it; EnterChooseBugs turns it into a check
    // button for two players.
    ready->Setup(cInterpreter::GetText("GUI_START"), "menufont_01", 32.0f, cButton::LookImage, cButton::TypePush,
                 0xFF00FF00u, 0xFF004000u, -0.05f);
    ready->SetImage("GUI/menu/menu_button_small");
    ready->SetTextOffset(cVector3(0.0f, -2.0f, 0.0f));
    ready->SetIPosition(centre, 1320.0f);
    // Sends the button's clicks to OnEvent, which starts play from them.
    ready->SetEventHandler(this);
    ready->SetImageMode(1);
    readyButtons[s] = ready;
}

// Creates the texts and images that belong to no earlier step. Several start with alpha 0 or
// inactive, because they stand at their final place from the beginning.
void cGameInterface::BuildTexts(int w)
{
    const float width = static_cast<float>(w);
    const cTextLook hintLook = {24.0f, 24.0f, -0.02f, 0.0f, 1, 0xFFC0C0FFu, 0xFF80C0FFu};
    // As a child of the first ready button the hint travels with it and needs no slide of its own.
    spaceHint = AddText(readyButtons[0], cInterpreter::GetText("GUI_SPACE"), hintLook, -3.0f, 14.0f, 120.0f, 32.0f);
    bannerText = AddText(this, "", {56.0f, 64.0f, 0.0f, 0.0f, 1, 0x00FFFFC0u, 0x00FFC080u}, 0.0f, 412.0f, width, 256.0f);
    // Takes the middle three quarters of the width: at 1600 it starts at 200 and is 1200 wide.
    hintText = AddText(this, "", {48.0f, 72.0f, -0.02f, 0.0f, 1, 0x00FFFFC0u, 0x00FFC080u}, width * 0.125f, 976.0f,
                       width * 0.75f, 256.0f);
    const cTextLook hiveLook = {40.0f, 40.0f, 0.0f, 0.0f, 1, 0xC0FFFFC0u, 0xC0FFC080u};
    hiveText = AddText(hivePanel, "", hiveLook, 48.0f, 16.0f, 128.0f, 128.0f);
    enemyHiveText = AddText(enemyHivePanel, "", hiveLook, 200.0f, 16.0f, 128.0f, 128.0f);
    endReasonText = AddText(this, cInterpreter::GetText("GUI_MISSIONCOMPLETE"),
                            {64.0f, 64.0f, 0.0f, 0.0f, 1, 0xC0FFFFC0u, 0xC040FF40u}, 0.0f, -250.0f, width, 256.0f);
    selectedBugImage = AddPanel(this, "Particles/nectar_01", -128.0f, 8.0f, 64.0f, 64.0f);
    selectedBugImage->SetColor(0xC0FFFFFFu);
    endTitleText = AddText(this, "", {96.0f, 128.0f, 0.0f, 0.0f, 1, 0x00FFFFFFu, 0x00FFFFFFu}, 0.0f, 288.0f, width,
                           256.0f);
    medalNameText = AddText(this, "Ace", {96.0f, 96.0f, 0.0f, 0.0f, 1, 0xC0804020u, 0xC0804020u}, 0.0f, 384.0f, width,
                            256.0f);
    medalNameText->SetActive(false);
    medalCauseText = AddText(this, "Ace", {48.0f, 48.0f, 0.0f, 0.0f, 1, 0x00804020u, 0x00804020u}, 0.0f, 480.0f,
                             width, 256.0f);
    medalCauseText->SetActive(false);
    medalImage = AddPanel(this, "GUI/main/medal_gold_01", width * 0.5f - 128.0f, 128.0f, 256.0f, 256.0f);
    medalImage->SetColor(0xC0FFFFFFu);
    medalImage->SetActive(false);
    tooltipBack = AddPanel(this, "GUI/main/maingui_black", 0.0f, 0.0f);
    tooltipBack->SetColor(0x00000000u);
    tooltipTitleText = AddText(this, "", CounterLook, 0.0f, 0.0f, 640.0f, 512.0f);
    // Keeps the counter's colours and spacing but raises the letters from 40 to 48.
    tooltipTitleText->SetStyle(PlainTop, 0, 48.0f, 48.0f, -0.02f, PlainBottom, 0.0f);
    tooltipBodyText = AddText(this, "", {42.0f, 42.0f, 0.01f, -0.1f, 0, PlainTop, PlainBottom}, 0.0f, 0.0f, 512.0f,
                              768.0f, "menufont_02");
}

void cGameInterface::Reset()
{
    // Does nothing when the interface is already hidden; the slots and flags below are cleared
    // either way.
    SetState(hs_hidden);
    // One loop serves both kinds of slot, which works as long as there are at least as many
    // offered slots as chosen ones.
    for (int slot = 0; slot < OfferedSlots; ++slot)
    {
        for (int side = 0; side < Sides; ++side)
        {
            // The index test has to come first, since slots from ChosenSlots on do not exist in
            // chosenButtons.
            if (slot < ChosenSlots && chosenButtons[side][slot] != nullptr)
                chosenButtons[side][slot]->SetBug(nullptr);
            if (availableButtons[side][slot] != nullptr)
                availableButtons[side][slot]->SetBug(nullptr);
        }
    }
    for (int i = 0; i < MedalCount; ++i)
        medalEarned[i] = medalShown[i] = false;
    bugsChosen = false;
}

void cGameInterface::ShowPanels(bool on)
{
    // A repeated call with the same value must not restart the slides, so only a change gets
    // through.
    if (on == panelsShown)
        return;
    panelsShown = on;
    if (on)
    {
        // From y -8 the bar covers the top 128 of the screen, and the lower one at 1072 covers the
        // bottom 128.
        topBar->MoveTo(0.0f, -8.0f, 2.0f, 0.0f, false);
        bottomBar->MoveTo(0.0f, 1072.0f, 2.0f, 0.0f, false);
        topBar->FadeTo(0xAF000000u, 2.0f);
        bottomBar->FadeTo(0xAF000000u, 2.0f);
    }
    else
    {
        topBar->MoveTo(0.0f, -144.0f, 2.0f, 1.0f, false);
        bottomBar->MoveTo(0.0f, 1216.0f, 2.0f, 1.0f, false);
        topBar->FadeTo(0x00000000u, 3.0f);
        bottomBar->FadeTo(0x00000000u, 3.0f);
    }
    // In the other states the buy buttons' places are set by the state entries, so the bars leave
    // them alone there.
    if (state == hs_playing)
        MoveChosenButtons(on, GuiWidth());
}

// Clears the buy buttons off the screen when the bars come in, and brings them back one after
// another when the bars go.
void cGameInterface::MoveChosenButtons(bool barsIn, int w)
{
    const cGame* game = cGame::GetGame();
    const bool twoPlayer = game != nullptr && game->IsTwoPlayer();
    // Comes to w + 72, the same place beyond the right edge where BuildChoice put side 1's slots.
    const float rightOut = static_cast<float>(w - 120 + 192);
    for (int j = 0; j < ChosenSlots; ++j)
    {
        const float y = 96.0f + 120.0f * j;
        ciBugButton* left = chosenButtons[0][j];
        ciBugButton* right = chosenButtons[1][j];
        if (barsIn)
        {
            left->MoveTo(-192.0f, y, 1.0f, 0.0f, true);
            right->MoveTo(rightOut, y, 1.0f, 0.0f, true);
            continue;
        }
        left->kind = ciBugButton::bb_buy;
        // Each slot starts 0.2 after the one above it, so the eighth starts 1.4 after the first.
        left->MoveTo(16.0f, y, 0.5f, 0.2f * j, false);
        if (twoPlayer)
        {
            right->kind = ciBugButton::bb_buy;
            right->MoveTo(static_cast<float>(w - 120 - 16), y, 0.5f, 0.2f * j, false);
        }
        else
            right->MoveTo(rightOut, y, 0.5f, 0.2f * j, false);
    }
}
