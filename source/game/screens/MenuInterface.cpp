// The menu layer's construction: every item of every screen from four tables (texts, image panels,
// buttons, bug buttons), built in one creation order so that the child lists number their duplicate
// names the same way on every run; siblings draw in name order, which puts the layer's buttons under
// its fader and the fader under its texts and panels.
#include "game/screens/MenuInterface.h"

#include "engine/core/Interpreter.h"
#include "engine/gui/Button.h"
#include "engine/gui/Fader.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "engine/render/Renderer.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "game/Game.h"
#include "game/players/Profile.h"
#include "game/screens/BugButton.h"

namespace
{
// A coordinate built on the interface width W: base + perW x W + perHalf x (W/2), W/2 dropping the
// half of an odd width.
struct cCoord
{
    // The three terms are added, so a place can hang on the left edge, the right edge or the
    // middle. At W = 1365 FromRight(-600) gives 765, FromCentre(-256) gives 682 - 256 = 426, and
    // OfWidth(0.5) gives 682.5, as only perHalf works on the halved whole number.
    float base;
    float perW;
    float perHalf;

    float At(int w) const { return base + perW * static_cast<float>(w) + perHalf * static_cast<float>(w / 2); }
};

constexpr cCoord Fixed(float v) { return {v, 0.0f, 0.0f}; }
constexpr cCoord FromRight(float v) { return {v, 1.0f, 0.0f}; }
constexpr cCoord FromCentre(float v) { return {v, 0.0f, 1.0f}; }
constexpr cCoord OfWidth(float f) { return {0.0f, f, 0.0f}; }

// How an item starts, besides its place.
enum eStart
{
    // Bits that can be combined; Shown is merely none of them. ApplyStart reads Hidden, NotVisible
    // and TakesInput for the items built from the tables, while CheckBox and MainButton mean
    // something only to BuildButton.
    Shown = 0,
    Hidden = 1,     // cBody::disabled: neither updated nor drawn
    NotVisible = 2, // cBody::active cleared: its image not drawn, skipped by hit tests
    TakesInput = 4, // not pass-through, the menu as its event handler
    CheckBox = 8,   // a check box: 48 x 48, the toolkit's caption offset
    MainButton = 16 // a main menu button: caption offset (0, -2) before its setup
};

constexpr std::uint32_t TitleTop = 0xCFFFFFC0u;
constexpr std::uint32_t TitleBottom = 0xCFFFC080u;
constexpr std::uint32_t LabelColour = 0xCFFFFFFFu;
constexpr std::uint32_t MainTop = 0xFFFFFF00u;
constexpr std::uint32_t MainBottom = 0xFFCF0000u;
constexpr std::uint32_t PlainTop = 0xFFFFFFFFu;
constexpr std::uint32_t PlainBottom = 0xFF404040u;
// An image panel whose colour stays as loaded.
constexpr std::uint32_t AsLoaded = 0u;
// Marks a panel's width as taken from the picture; the row's height is then ignored. It is
// compared exactly, which works because the rows hold this very constant.
constexpr float ImageSize = -1.0f;

const char* const PopupButton = "GUI/menu/menu_popup_button";
const char* const VolumeBar = "GUI/Main/maingui_basebar_small";

int GuiWidth()
{
    return g_renderer != nullptr ? g_renderer->GetGuiWidth() : 0;
}

// The localised text of an identifier; an empty identifier is the empty text.
cString Localised(const char* id)
{
    // The identifier must not be null, as its first character is read. The check boxes, which
    // carry no caption, come through here with an empty one.
    return id[0] != '\0' ? cInterpreter::GetText(id) : cString();
}

// The brand logo's texture is looked up, never loaded: a game without one shows the legal notice.
bool HasBrandLogo()
{
    return g_resourceManager != nullptr && g_resourceManager->GetTexture("brandlogo", false) != nullptr;
}

// "01" to "10" for index 0 to 9.
cString TwoDigits(int index)
{
    return cString(index + 1, -2);
}
} // namespace

// Parents by name; the items are created before their children.
enum eParent
{
    // A row that names a panel needs a later step than the panel's own row, because ParentItem
    // hands out the member pointer as it stands at that moment. The profile panel, for one, is
    // made at step 23 and its title at 24.
    OnMenu,
    OnProfilePanel,
    OnCreatePanel,
    OnPausePanel,
    OnOptionsPanel,
    OnPopupPanel,
    OnHelpPanel,
    OnStatusPanel,
    OnBriefingPanel
};

// Rows with a count build count items from target on, the k-th at step + k x stride, moved by
// (dx, dy) from the one before.
struct cMenuInterface::cTextRow
{
    // The place in the creation order, from 1 to LastStep in BuildItems. It decides when an item
    // is made, so the order of the rows within a table does not matter while no two items share a
    // step.
    int step;
    // Where the pointers to the built items go: target[0] up to target[count - 1]. For a row of
    // several items this is the first element of a member array that has to hold at least that
    // many.
    cText** target;
    int parent;
    const char* font;
    const char* text;
    bool localised;
    float glyphWidth;
    float glyphHeight;
    float spacing;
    float lineSpacing;
    int alignment;
    std::uint32_t top;
    std::uint32_t bottom;
    cCoord x;
    float y;
    cCoord width;
    float height;
    int start;
    int count;
    // Leaves room between the items of a row for those of another: medal images take steps 100,
    // 102, 104 and so on, medal texts 101, 103, 105, so each picture is directly followed by its
    // text. A row with a count of 1 has no use for it.
    int stride;
    float dx;
};

struct cMenuInterface::cPanelRow
{
    int step;
    ciImagePanel** target;
    int parent;
    const char* image; // null: no image
    cCoord x;
    float y;
    float width; // ImageSize: the texture's own size
    float height;
    // AsLoaded leaves the picture's colour alone. As that constant is 0, a panel that should start
    // out transparent is given 0x00FFFFFF instead.
    std::uint32_t colour;
    int start;
    int count;
    int stride;
    float dx;
    float dy;
};

struct cMenuInterface::cButtonRow
{
    int step;
    cButton** target;
    int parent;
    const char* caption;
    float glyphSize;
    std::uint32_t top;
    std::uint32_t bottom;
    float spacing;
    const char* image;
    cCoord x;
    float y;
    float offsetX;
    float offsetY;
    int start;
};

struct cMenuInterface::cBugButtonRow
{
    int step;
    ciBugButton** target;
    int parent;
    // There is no stride here: BuildStep gives the buttons consecutive steps, so a row of ten from
    // step 80 occupies 80 to 89, and no other row should use those.
    int count;
    // Plain numbers and not a cCoord: these buttons sit on panels, so their place does not depend
    // on the interface width.
    float x;
    float y;
    float dx;
    float size;
    int kind;
    int start;
};

// Builds the whole menu but enters no screen: mode stays 0, and the first screen is only noted in
// pendingMode with a delay of 0.1. The width and the brand logo are looked up once here, so the
// layout is made for the width found at construction.
cMenuInterface::cMenuInterface()
{
    kindName = "MenuInterface";
    type = "MENUINTERFACE";
    SetName("MenuInterface");
    SetPassThrough(false);
    SetKey(3010);
    SetEventHandler(this);
    mode = 0;
    animTime = 0.0f;
    inputDelay = 0.0f;
    helpPage = 0;
    const int w = GuiWidth();
    SetRect(0.0f, 0.0f, static_cast<float>(w), InterfaceHeight);
    const bool branded = HasBrandLogo();
    // The calls below, up to the loop over the wobbled buttons, work through pointers that
    // BuildItems fills, so it has to come first.
    BuildItems(w, branded);
    FinishMedals();
    RaiseLegalNotice();
    essenceGlow->GetImage()->SetPartMaterialByName(0, "SYSTEM/zadditive");
    // The five large main menu buttons draw their captions translucent black at rest, readable on
    // their bright pictures; change player keeps the toolkit's own shades.
    for (int i = 0; i < WobbledButtons; ++i)
        mainButtons[i]->SetImageMode(1);

    // The first screen: the brand logo's intro when the game carries one, else the legal notice;
    // a run that skips the intro goes the way the notice ends, to the main menu.
    const cGame* game = cGame::GetGame();
    if (game != nullptr && game->runOptions.skipIntro)
        pendingMode = mm_returntomenu;
    else
        pendingMode = branded ? mm_intro : mm_legal;
    pendingDelay = 0.1f;
    shownEssence = 0;
    bugRevealStep = 0;
    savedMusic = 0;
    revealTimer = 0.0f;
    countTimer = 0.0f;
    fromMainMenu = false;
}

cMenuInterface::~cMenuInterface()
{
    // The strings go with the members; the base's destructor deletes the item tree.
}

// Describes every item but the fader in four local tables and then walks the steps in order,
// letting BuildStep make whatever belongs to each. The tables live only for this call; what
// remains of a row is the item and the pointer stored through its target.
void cMenuInterface::BuildItems(int w, bool branded)
{
    // A texture limit below 2048 selects the low-resolution map; exactly 2048 already gets the
    // high-resolution one.
    const char* mapImage = g_maxTextureSize < 2048 ? "GUI/map/map_bg_lowres" : "GUI/map/map_bg_hires";

    // The values are matched to cTextRow's fields by position alone, so a field added to or moved
    // in the struct means going through every row. An alpha of 00 in both colours, as in the legal
    // notice, the map hint and the name-exists line, makes the text start fully transparent.
    const cTextRow texts[] = {
        {1, &legalText, OnMenu, "menufont_01", "GAME_LEGAL", true, 40, 48, 0.03f, 0, 1, 0x00FFFFFFu, 0x00FFFFFFu,
         Fixed(0), 1152, OfWidth(1), 256, Shown, 1, 0, 0},
        {7, &mapHint, OnMenu, "menufont_01", "", false, 64, 64, 0, 0, 1, 0x00FFFFC0u, 0x00FFC080u, OfWidth(0.25f), 0,
         OfWidth(0.5f), 256, Shown, 1, 0, 0},
        {20, &spareText, OnMenu, "menufont_01", "", false, 48, 48, 0, 0, 0, TitleTop, TitleBottom, Fixed(0), 0,
         Fixed(1024), 512, Shown, 1, 0, 0},
        {21, &welcomeText, OnMenu, "menufont_02", "", false, 72, 86, -0.02f, 0, 1, 0x8FFFFFC0u, 0x8FFF8040u, Fixed(32),
         1300, Fixed(1024), 64, Shown, 1, 0, 0},
        {24, &profileTitle, OnProfilePanel, "menufont_01", "GUI_CHOOSEPLAYER", true, 48, 64, 0, 0, 1, TitleTop,
         TitleBottom, Fixed(0), 32, Fixed(512), 72, Shown, 1, 0, 0},
        {25, &nameExistsText, OnMenu, "menufont_02", "GUI_EXISTS", true, 64, 72, -0.02f, 0, 1, 0x00FF8040u, 0x00FF0000u,
         FromRight(-596), 700, Fixed(500), 128, NotVisible, 1, 0, 0},
        {28, &createTitle, OnCreatePanel, "menufont_01", "GUI_ENTERNAME", true, 48, 64, 0, 0, 1, TitleTop, TitleBottom,
         Fixed(0), 32, Fixed(512), 72, Shown, 1, 0, 0},
        {29, &nameText, OnCreatePanel, "menufont_02", "", false, 48, 48, 0, 0, 1, 0xFFFFFFC0u, 0xFFFF8040u, Fixed(0),
         128, Fixed(512), 72, Shown, 1, 0, 0},
        {33, &pauseTitle, OnPausePanel, "menufont_01", "GUI_PAUSED", true, 48, 64, 0, 0, 1, TitleTop, TitleBottom,
         Fixed(0), 32, Fixed(512), 72, Shown, 1, 0, 0},
        {39, &pauseVolumeLabels[0], OnPausePanel, "menufont_01", "GUI_SFX", true, 48, 64, 0, 0, 0, LabelColour,
         LabelColour, Fixed(64), 120, Fixed(128), 72, Shown, 1, 0, 0},
        {42, &pauseVolumeLabels[1], OnPausePanel, "menufont_01", "GUI_MUSIC", true, 48, 64, 0, 0, 0, LabelColour,
         LabelColour, Fixed(64), 216, Fixed(128), 72, Shown, 1, 0, 0},
        {44, &optionsTitle, OnOptionsPanel, "menufont_01", "GUI_OPTIONS", true, 48, 64, 0, 0, 1, TitleTop, TitleBottom,
         Fixed(0), 32, Fixed(512), 72, Shown, 1, 0, 0},
        {48, &optionsVolumeLabels[0], OnOptionsPanel, "menufont_01", "GUI_SFX", true, 48, 64, 0, 0, 0, LabelColour,
         LabelColour, Fixed(64), 120, Fixed(128), 72, Shown, 1, 0, 0},
        {51, &optionsVolumeLabels[1], OnOptionsPanel, "menufont_01", "GUI_MUSIC", true, 48, 64, 0, 0, 0, LabelColour,
         LabelColour, Fixed(64), 200, Fixed(128), 72, Shown, 1, 0, 0},
        {53, &fullscreenLabel, OnOptionsPanel, "menufont_01", "GUI_FULLSCREEN", true, 32, 48, 0, 0, 0, LabelColour,
         LabelColour, Fixed(141), 286, Fixed(400), 72, Shown, 1, 0, 0},
        {55, &hiresLabel, OnOptionsPanel, "menufont_01", "GUI_HIRES", true, 32, 48, 0, 0, 0, LabelColour, LabelColour,
         Fixed(141), 346, Fixed(400), 72, Shown, 1, 0, 0},
        {57, &cursorLabel, OnOptionsPanel, "menufont_01", "GUI_CUSTOMC", true, 32, 48, 0, 0, 0, LabelColour,
         LabelColour, Fixed(141), 406, Fixed(400), 72, Shown, 1, 0, 0},
        {59, &popupTitle, OnPopupPanel, "menufont_01", "GUI_ABORT", true, 40, 56, 0, 0, 1, TitleTop, TitleBottom,
         Fixed(0), 40, Fixed(666), 72, Shown, 1, 0, 0},
        {60, &popupText, OnPopupPanel, "menufont_02", "GUI_ABORTSURE", true, 48, 64, 0, -0.3f, 1, TitleTop, TitleBottom,
         Fixed(32), 112, Fixed(602), 96, Shown, 1, 0, 0},
        {66, &helpTitle, OnHelpPanel, "menufont_01", "GUI_HELP_TITLE", true, 40, 56, 0, 0, 1, TitleTop, TitleBottom,
         Fixed(0), 24, Fixed(1024), 72, Shown, 1, 0, 0},
        {67, &helpText, OnHelpPanel, "menufont_02", "", false, 48, 48, 0, -0.3f, 1, TitleTop, TitleBottom, Fixed(64),
         668, Fixed(896), 400, Shown, 1, 0, 0},
        {68, &helpPageTitle, OnHelpPanel, "menufont_01", "", false, 48, 64, 0, -0.1f, 1, 0xCFFFFFFFu, TitleBottom,
         Fixed(0), 128, Fixed(1024), 72, Shown, 1, 0, 0},
        {74, &statusTitle, OnStatusPanel, "menufont_01", "GUI_STATUS", true, 40, 56, 0, 0, 1, TitleTop, TitleBottom,
         Fixed(0), 24, Fixed(1024), 72, Shown, 1, 0, 0},
        {75, &statusLeftText, OnStatusPanel, "menufont_02", "", false, 38, 38, 0, -0.1f, 0, TitleTop, TitleBottom,
         Fixed(40), 288, Fixed(944), 600, Shown, 1, 0, 0},
        {76, &statusRightText, OnStatusPanel, "menufont_02", "", false, 38, 38, 0, -0.1f, 0, TitleTop, TitleBottom,
         Fixed(512), 288, Fixed(432), 600, Shown, 1, 0, 0},
        {77, &statusHeadline, OnStatusPanel, "menufont_01", "", false, 64, 96, 0, -0.3f, 1, TitleTop, TitleBottom,
         Fixed(40), 128, Fixed(944), 600, Shown, 1, 0, 0},
        {101, &medalTexts[0], OnStatusPanel, "menufont_02", "0/5", false, 48, 48, 0, -0.3f, 1, 0xCF808080u, 0xCF404040u,
         Fixed(40), 230, Fixed(96), 64, Shown, MedalCount, 2, 95},
        {121, &briefingTitle, OnBriefingPanel, "menufont_01", "GUI_BRIEFING", true, 36, 56, 0, 0, 1, TitleTop,
         TitleBottom, Fixed(0), 32, Fixed(512), 72, Shown, 1, 0, 0},
        {122, &briefingText, OnBriefingPanel, "menufont_02", "", false, 40, 40, 0, -0.1f, 0, TitleTop, TitleBottom,
         Fixed(40), 104, Fixed(432), 600, Shown, 1, 0, 0},
        {123, &essenceText, OnStatusPanel, "menufont_02", "0", false, 36, 40, -0.02f, 0, 0, 0xFFCFFFFFu, 0xFF80C0FFu,
         Fixed(112), 116, Fixed(1024), 66, Shown, 1, 0, 0},
    };

    // Volume bars, fills and labels interleave through the stride of 3: in the pause panel step 37
    // is a bar, 38 its fill and 39 the label, then 40 to 42 repeat this 96 lower. The brand logo's
    // row is built even without a logo, only without a picture, so the children are created in the
    // same number and order either way.
    const cPanelRow panels[] = {
        {2, &companyLogo, OnMenu, "GUI/menu/company_logo_01", FromCentre(-256), 344, ImageSize, 0, 0x00FFFFFFu, Shown,
         1, 0, 0, 0},
        {3, &brandLogo, OnMenu, branded ? "brandlogo" : nullptr, FromCentre(-512), 216,
         branded ? 1024.0f : ImageSize, 768, 0x00FFFFFFu, Shown, 1, 0, 0, 0},
        {4, &mapBackground, OnMenu, mapImage, FromCentre(-800), 24, ImageSize, 0, 0x00FFFFFFu, Hidden, 1, 0, 0, 0},
        {9, &mainImages[0], OnMenu, "GUI/menu/menu_button_story_b", FromRight(-600), -600, ImageSize, 0, 0xFFFFFFFFu,
         Shown, 1, 0, 0, 0},
        {10, &mainImages[1], OnMenu, "GUI/menu/menu_button_two_b", FromRight(100), 100, ImageSize, 0, 0xFFFFFFFFu,
         Shown, 1, 0, 0, 0},
        {11, &mainImages[2], OnMenu, "GUI/menu/menu_button_options_b", FromRight(100), 800, ImageSize, 0, 0xFFFFFFFFu,
         Shown, 1, 0, 0, 0},
        {12, &mainImages[3], OnMenu, "GUI/menu/menu_button_status_b", OfWidth(0.5f), 1200, ImageSize, 0, 0xFFFFFFFFu,
         Shown, 1, 0, 0, 0},
        {13, &mainImages[4], OnMenu, "GUI/menu/menu_button_quit_b", FromRight(100), 1300, ImageSize, 0, 0xFFFFFFFFu,
         Shown, 1, 0, 0, 0},
        {22, &logo, OnMenu, "GUI/menu/logo_01", Fixed(112), 1200, ImageSize, 0, 0xFFFFFFFFu, Shown, 1, 0, 0, 0},
        {23, &profilePanel, OnMenu, "GUI/menu/menu_profile_panel", FromRight(200), 360, ImageSize, 0, 0xC0FFFFFFu,
         Hidden, 1, 0, 0, 0},
        {27, &createPanel, OnMenu, "GUI/menu/menu_profilecreate_panel", FromRight(200), 400, ImageSize, 0,
         0x80FFFFFFu, Hidden, 1, 0, 0, 0},
        {32, &pausePanel, OnMenu, "GUI/menu/menu_pause_panel", FromCentre(-248), -600, ImageSize, 0, 0xE0FFFFFFu,
         Hidden, 1, 0, 0, 0},
        {37, &pauseVolumeBars[0], OnPausePanel, VolumeBar, Fixed(208), 144, ImageSize, 0, 0x80808080u, TakesInput, 2,
         3, 0, 96},
        {38, &pauseVolumeFills[0], OnPausePanel, VolumeBar, Fixed(208), 144, ImageSize, 0, 0xFF60FF30u, TakesInput, 2,
         3, 0, 96},
        {43, &optionsPanel, OnMenu, "GUI/menu/menu_pause_panel", FromRight(200), 400, ImageSize, 0, 0xE0FFFFFFu,
         Hidden, 1, 0, 0, 0},
        {46, &optionsVolumeBars[0], OnOptionsPanel, VolumeBar, Fixed(208), 144, ImageSize, 0, 0x80808080u, TakesInput,
         2, 3, 0, 80},
        {47, &optionsVolumeFills[0], OnOptionsPanel, VolumeBar, Fixed(208), 144, ImageSize, 0, 0xFF60FF30u,
         TakesInput, 2, 3, 0, 80},
        {58, &popupPanel, OnMenu, "GUI/menu/menu_popup_panel", FromCentre(-315), 1300, ImageSize, 0, 0xE0FFFFFFu,
         Hidden, 1, 0, 0, 0},
        {65, &helpPanel, OnMenu, "GUI/menu/menu_status_panel", FromCentre(-512), 1300, ImageSize, 0, 0xE0FFFFFFu,
         Hidden, 1, 0, 0, 0},
        {69, &helpImage, OnHelpPanel, "GUI/menu/help_page_01", Fixed(148), 302, ImageSize, 0, 0xFFFFFFFFu, Shown, 1, 0,
         0, 0},
        {73, &statusPanel, OnMenu, "GUI/menu/menu_status_panel", FromCentre(-512), 1300, ImageSize, 0, 0xE0FFFFFFu,
         Hidden, 1, 0, 0, 0},
        {100, &medalImages[0], OnStatusPanel, "GUI/main/medal_gold_", Fixed(40), 154, 90, 90, 0xFF808080u, Shown,
         MedalCount, 2, 95, 0},
        {120, &briefingPanel, OnMenu, "GUI/menu/menu_briefing_panel", FromCentre(-256), 1300, ImageSize, 0,
         0xE0FFFFFFu, Shown, 1, 0, 0, 0},
        {124, &essenceIcon, OnStatusPanel, "Particles/essence_01", Fixed(64), 120, 32, 32, AsLoaded, Shown, 1, 0, 0, 0},
        {125, &essenceGlow, OnStatusPanel, "GUI/Gizmos/glow_star_01", Fixed(44), 100, 72, 72, AsLoaded, Shown, 1, 0, 0,
         0},
    };

    // Each button has a row and a step of its own, so there is no count or stride. The main menu
    // buttons start far down, at 1300 or 1400, and are created after the five panels of
    // mainImages, at steps 14 to 19 against 9 to 13.
    const cButtonRow buttons[] = {
        {5, &mapMenuButton, OnMenu, "GUI_MENU", 48, PlainTop, PlainBottom, 0, PopupButton, FromRight(32), 16, 0, -4,
         Shown},
        {6, &mapStatusButton, OnMenu, "GUI_STATUS", 48, PlainTop, PlainBottom, 0, PopupButton, FromRight(32), 88, 0, -4,
         Shown},
        {14, &mainButtons[0], OnMenu, "GUI_PLAYSTORY", 36, MainTop, MainBottom, -0.05f, "GUI/menu/menu_button_story_a",
         FromRight(-400), 1300, 0, -16, MainButton},
        {15, &mainButtons[1], OnMenu, "GUI_2PLAYER", 36, MainTop, MainBottom, -0.05f, "GUI/menu/menu_button_two_a",
         FromRight(-400), 1300, 0, -16, MainButton},
        {16, &mainButtons[2], OnMenu, "GUI_OPTIONS", 32, MainTop, MainBottom, -0.05f,
         "GUI/menu/menu_button_options_a", FromRight(-400), 1300, 0, -2, MainButton},
        {17, &mainButtons[3], OnMenu, "GUI_STATS", 30, MainTop, MainBottom, -0.05f, "GUI/menu/menu_button_status_a",
         FromRight(-400), 1300, 0, -16, MainButton},
        {18, &mainButtons[4], OnMenu, "GUI_QUIT", 40, MainTop, MainBottom, -0.05f, "GUI/menu/menu_button_quit_a",
         FromRight(-400), 1300, -2, -2, MainButton},
        {19, &mainButtons[5], OnMenu, "GUI_CHANGEPLAYER", 40, MainTop, MainBottom, -0.05f,
         "GUI/menu/menu_profile_button", Fixed(340), 1400, 0, -12, MainButton},
        {26, &profileBackButton, OnProfilePanel, "GUI_BACK", 48, PlainTop, PlainBottom, 0,
         "GUI/menu/menu_profilecreate_button", Fixed(272), 692, 0, -4, Shown},
        {30, &createOkButton, OnCreatePanel, "GUI_OK", 48, PlainTop, PlainBottom, 0,
         "GUI/menu/menu_profilecreate_button", Fixed(48), 192, 0, -4, Shown},
        {31, &createBackButton, OnCreatePanel, "GUI_BACK", 48, PlainTop, PlainBottom, 0,
         "GUI/menu/menu_profilecreate_button", Fixed(272), 192, 0, -4, Shown},
        {34, &continueButton, OnPausePanel, "GUI_CONTINUEGAME", 40, PlainTop, PlainBottom, 0,
         "GUI/menu/menu_pause_button", Fixed(24), 288, 0, -4, Shown},
        {35, &abortButton, OnPausePanel, "GUI_ABORT", 40, PlainTop, PlainBottom, 0, "GUI/menu/menu_pause_button",
         Fixed(24), 368, 0, -4, Shown},
        {36, &saveQuitButton, OnPausePanel, "GUI_SAVEQUIT", 40, PlainTop, PlainBottom, 0, "GUI/menu/menu_pause_button",
         Fixed(24), 448, 0, -4, Shown},
        {45, &optionsOkButton, OnOptionsPanel, "GUI_OK", 48, PlainTop, PlainBottom, 0, PopupButton, Fixed(132), 464, 0,
         -6, Shown},
        {52, &fullscreenBox, OnOptionsPanel, "", 48, PlainTop, PlainBottom, 0, "GUI/menu/check_out", Fixed(60), 288, 0,
         0, CheckBox},
        {54, &hiresBox, OnOptionsPanel, "", 48, PlainTop, PlainBottom, 0, "GUI/menu/check_out", Fixed(60), 348, 0, 0,
         CheckBox},
        {56, &cursorBox, OnOptionsPanel, "", 48, PlainTop, PlainBottom, 0, "GUI/menu/check_out", Fixed(60), 408, 0, 0,
         CheckBox},
        {61, &yesButton, OnPopupPanel, "GUI_YES", 48, PlainTop, PlainBottom, 0, PopupButton, Fixed(48), 256, 0, -4,
         Shown},
        {62, &noButton, OnPopupPanel, "GUI_NO", 48, PlainTop, PlainBottom, 0, PopupButton, Fixed(363), 256, 0, -4,
         Shown},
        {63, &gameMenuButton, OnMenu, "GUI_MENU", 48, PlainTop, PlainBottom, 0, PopupButton, FromRight(-283), -128, 0,
         -4, Shown},
        {64, &gameHelpButton, OnMenu, "GUI_HELP", 48, PlainTop, PlainBottom, 0, PopupButton, FromCentre(-127), 1300, 0,
         -4, Shown},
        {70, &helpOkButton, OnHelpPanel, "GUI_OK", 40, PlainTop, PlainBottom, -0.05f, PopupButton, Fixed(740), 845, -4,
         -2, Shown},
        {71, &helpPrevButton, OnHelpPanel, "GUI_HELP_PREV", 40, PlainTop, PlainBottom, -0.05f, PopupButton, Fixed(32),
         208, 0, -2, Shown},
        {72, &helpNextButton, OnHelpPanel, "GUI_HELP_NEXT", 40, PlainTop, PlainBottom, -0.05f, PopupButton, Fixed(740),
         208, 0, -2, Shown},
        {78, &statusOkButton, OnStatusPanel, "GUI_OK", 36, PlainTop, PlainBottom, -0.05f, PopupButton, Fixed(740), 845,
         -4, -2, Shown},
        {79, &statusAgainButton, OnStatusPanel, "GUI_TRYAGAIN", 36, PlainTop, PlainBottom, -0.05f, PopupButton,
         Fixed(484), 845, -4, -2, Shown},
    };

    // The twenty status buttons are two rows of ten, the second starting at element 10 and 95
    // lower. The hero buttons sit on the popup panel and start inactive, so the popup can also
    // appear without them.
    const cBugButtonRow bugButtons[] = {
        {80, &statusBugButtons[0], OnStatusPanel, 10, 40, 660, 95, 90, ciBugButton::bb_available, Shown},
        {90, &statusBugButtons[10], OnStatusPanel, 10, 40, 755, 95, 90, ciBugButton::bb_available, Shown},
        {126, &heroButtons[0], OnPopupPanel, HeroCount, 100, 160, 170, 120, ciBugButton::bb_hero, NotVisible},
    };

    // Has to reach the highest step in the tables, since an item with a later one would not be
    // built and its pointer not set. The hero buttons start at 126, which leaves room for three.
    constexpr int LastStep = 128;
    for (int step = 1; step <= LastStep; ++step)
    {
        BuildStep(step, w, texts, static_cast<int>(sizeof(texts) / sizeof(texts[0])), panels,
                  static_cast<int>(sizeof(panels) / sizeof(panels[0])), buttons,
                  static_cast<int>(sizeof(buttons) / sizeof(buttons[0])), bugButtons,
                  static_cast<int>(sizeof(bugButtons) / sizeof(bugButtons[0])));
        // No row has step 8; the fader is of a class without a table and takes its turn here,
        // after the map items and before the main menu's pictures.
        if (step == 8)
            BuildFader();
    }
    RebuildWelcomeLine();
}

void cMenuInterface::RebuildWelcomeLine()
{
    // Needs the text item, which exists from step 21 on. WelcomeLine reads the player's name
    // afresh each time, so calling this again is enough after the profile has changed.
    welcomeText->SetText(WelcomeLine());
}

void cMenuInterface::BuildStep(int step, int w, const cTextRow* texts, int textCount, const cPanelRow* panels,
                               int panelCount, const cButtonRow* buttons, int buttonCount,
                               const cBugButtonRow* bugButtons, int bugButtonCount)
{
    for (int r = 0; r < textCount; ++r)
    {
        for (int k = 0; k < texts[r].count; ++k)
        {
            // Item k of the row belongs to step + k x stride: the fourth medal text has k = 3 and
            // is made at 101 + 3 x 2 = 107. With a count of 1 this is simply the row's step.
            if (texts[r].step + k * texts[r].stride == step)
                BuildText(texts[r], k, w);
        }
    }
    for (int r = 0; r < panelCount; ++r)
    {
        for (int k = 0; k < panels[r].count; ++k)
        {
            if (panels[r].step + k * panels[r].stride == step)
                BuildPanel(panels[r], k, w);
        }
    }
    for (int r = 0; r < buttonCount; ++r)
    {
        if (buttons[r].step == step)
            BuildButton(buttons[r], 0, w);
    }
    for (int r = 0; r < bugButtonCount; ++r)
    {
        // The bug buttons of a row take consecutive steps.
        const int k = step - bugButtons[r].step;
        // At step 93 the second status row gives k = 3 and builds element 13 of the array, while
        // the first row gives 13, past its ten buttons, and is passed over.
        if (k >= 0 && k < bugButtons[r].count)
            BuildBugButton(bugButtons[r], k);
    }
}

cInterfaceObject* cMenuInterface::ParentItem(int parent)
{
    // Returns the panel as the member holds it now, which is only set once the panel's own step
    // has run. OnMenu and any value not listed lead to the layer itself.
    switch (parent)
    {
    case OnProfilePanel:
        return profilePanel;
    case OnCreatePanel:
        return createPanel;
    case OnPausePanel:
        return pausePanel;
    case OnOptionsPanel:
        return optionsPanel;
    case OnPopupPanel:
        return popupPanel;
    case OnHelpPanel:
        return helpPanel;
    case OnStatusPanel:
        return statusPanel;
    case OnBriefingPanel:
        return briefingPanel;
    default:
        return this;
    }
}

// The start flags every kind of item shares.
static void ApplyStart(cInterfaceObject* item, int start, cEventHandler* menu)
{
    // Each flag acts only when set, so a start of 0 leaves the item's defaults. Hidden and
    // NotVisible are separate switches of the body, and code that shows such an item later has to
    // undo the one that was used.
    if ((start & Hidden) != 0)
        item->SetDisabled(true);
    if ((start & NotVisible) != 0)
        item->SetActive(false);
    if ((start & TakesInput) != 0)
    {
        item->SetPassThrough(false);
        item->SetEventHandler(menu);
    }
}

void cMenuInterface::BuildText(const cTextRow& row, int index, int w)
{
    // The parent takes the item into its child list, and the tree is deleted by the base's
    // destructor, so the pointer stored in the target is a mere reference and must not be deleted
    // by the menu.
    auto* item = ZNEW cText();
    item->SetFont(row.font);
    item->SetText(row.localised ? Localised(row.text) : cString(row.text));
    // The order here is not that of the row: top colour and alignment come first, and the bottom
    // colour stands between spacing and line spacing.
    item->SetStyle(row.top, row.alignment, row.glyphWidth, row.glyphHeight, row.spacing, row.bottom, row.lineSpacing);
    // The shift per item applies to x only: the fourth medal text lies at 40 + 3 x 95 = 325.
    item->SetRect(row.x.At(w) + row.dx * static_cast<float>(index), row.y, row.width.At(w), row.height);
    ApplyStart(item, row.start, this);
    ParentItem(row.parent)->AttachChild(item);
    row.target[index] = item;
}

void cMenuInterface::BuildPanel(const cPanelRow& row, int index, int w)
{
    auto* panel = ZNEW ciImagePanel();
    if (row.image != nullptr)
    {
        // The medal images are numbered 01 to 10.
        const bool numbered = row.count == MedalCount;
        // A row is taken for the medals by its count alone, so another panel row with as many
        // items would have numbers added to its picture names too. Index 2 loads
        // "GUI/main/medal_gold_03".
        panel->SetImage(numbered ? cString(row.image) + TwoDigits(index) : cString(row.image));
    }
    panel->SetIPosition(row.x.At(w) + row.dx * static_cast<float>(index), row.y + row.dy * static_cast<float>(index));
    // After SetImage, because the picture brings its own size; only a row with a given width
    // replaces it. The medals are made 90 x 90 this way.
    if (row.width != ImageSize)
        panel->SetSize(row.width, row.height);
    if (row.colour != AsLoaded)
        panel->SetColor(row.colour);
    ApplyStart(panel, row.start, this);
    ParentItem(row.parent)->AttachChild(panel);
    row.target[index] = panel;
}

void cMenuInterface::BuildButton(const cButtonRow& row, int index, int w)
{
    auto* button = ZNEW cButton();
    const bool checkBox = (row.start & CheckBox) != 0;
    // The offset of a main menu button is set twice: (0, -2) is in force when Setup is called, and
    // the row's own offset replaces it further down, (0, -16) for the story button.
    if ((row.start & MainButton) != 0)
        button->SetTextOffset(cVector3(0.0f, -2.0f, 0.0f));
    button->Setup(Localised(row.caption), "menufont_01", row.glyphSize, cButton::LookImage,
                  checkBox ? cButton::TypeCheck : cButton::TypePush, row.top, row.bottom, row.spacing);
    button->SetImage(row.image);
    // Set after the picture, so the box is 48 x 48 whatever size the picture has.
    if (checkBox)
        button->SetSize(48.0f, 48.0f);
    button->SetIPosition(row.x.At(w), row.y);
    if (!checkBox)
        button->SetTextOffset(cVector3(row.offsetX, row.offsetY, 0.0f));
    button->SetEventHandler(this);
    ApplyStart(button, row.start, this);
    ParentItem(row.parent)->AttachChild(button);
    row.target[index] = button;
}

void cMenuInterface::BuildBugButton(const cBugButtonRow& row, int index)
{
    auto* button = ZNEW ciBugButton();
    button->SetSize(row.size, row.size);
    button->SetIPosition(row.x + row.dx * static_cast<float>(index), row.y);
    button->kind = row.kind;
    ApplyStart(button, row.start, this);
    ParentItem(row.parent)->AttachChild(button);
    row.target[index] = button;
}

void cMenuInterface::BuildFader()
{
    // Opaque white over the world until the intro opens it: level 1, no rate, fading in.
    fader = ZNEW cFader();
    fader->LoadResources();
    fader->SetColor(0xFFFFFFFFu);
    fader->Show();
    AttachChild(fader);
}

void cMenuInterface::RaiseLegalNotice()
{
    // The notice's place leaves room for one line above the bottom edge; a notice of more lines
    // grows upward from that line, so that every line of it is on screen.
    legalText->Refresh();
    // How far the text reaches beyond a single line: a measured height of 144 with a line height
    // of 48 leaves 96. The Refresh before it brings the layout up to date, as the measured height
    // is only as current as the last layout.
    const float linesAbove = legalText->GetMeasuredHeight() - legalText->GetStyle().lineHeight;
    if (linesAbove <= 0.0f)
        return;
    // Moves the text up inside its item and leaves the item's rectangle alone; Invalidate then has
    // it laid out with the new origin.
    legalText->SetOrigin(cVector3(0.0f, -linesAbove, 0.0f));
    legalText->Invalidate();
}

void cMenuInterface::FinishMedals()
{
    for (int i = 0; i < MedalCount; ++i)
    {
        // Named "medal" (numbered by the list) so that the tooltip recognises a medal by its name.
        ciImagePanel* medal = medalImages[i];
        medal->SetName("medal");
        // Without this the pointer would pass through the medal and its tooltip could not come up.
        medal->SetPassThrough(false);
        // Index 0 looks up MEDAL_NAME_01 and MEDAL_DESC_01, the same numbering as the pictures
        // from BuildPanel. The name is followed by a space and the GUI_MEDAL text shared by the
        // medals.
        medal->SetTooltip(cInterpreter::GetText("MEDAL_NAME_" + TwoDigits(i)) + " " + cInterpreter::GetText("GUI_MEDAL"));
        medal->SetTooltipDetail(cInterpreter::GetText("MEDAL_DESC_" + TwoDigits(i)));
    }
}

cString cMenuInterface::WelcomeLine() const
{
    cGame* game = cGame::GetGame();
    cProfile* profile = game != nullptr ? game->GetProfile(0) : nullptr;
    // With no game or no profile in slot 0 the line falls back to a greeting without a name.
    if (profile == nullptr)
        return cInterpreter::GetText("GUI_WELCOME");
    // The two codes before the name are given again with 0 after it, so that they cover the name
    // only and not the exclamation mark.
    return cInterpreter::GetText("GUI_WELCOMEX") + " #o4#O4" + profile->GetStringProperty("PlayerName") + "#o0#O0!";
}
