// The bug button's construction, its per-frame look by kind and its clicks.
#include "game/screens/BugButton.h"

#include "engine/core/Interpreter.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "game/Game.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/players/Profile.h"
#include "game/screens/GameInterface.h"
#include "game/screens/MenuInterface.h"
#include "game/world/GameWorld.h"

namespace
{
constexpr std::uint32_t PlainTop = 0xFFFFFFC0u;
constexpr std::uint32_t PlainBottom = 0xFFFFC080u;

// "M:SS" of the whole seconds left, the running second counted as a whole one.
cString Countdown(float timer)
{
    // 65.2 seconds left become 66 and show as 1:06; 0.3 become 1, so the last moment before the
    // end still shows a second.
    const int seconds = static_cast<int>(timer + 1.0f);
    cString text(seconds / 60, 1);
    text += ":";
    return text + cString(seconds % 60, -2);
}

// Puts full * t into the top byte, the alpha: t 0.5 with full 192 gives 96 (0x60), so 0x202020
// becomes 0x60202020. The top byte of rgb must be zero, since the two are joined by OR, and t must
// stay within 0 and 1 or the alpha leaves its byte.
std::uint32_t WithAlpha(float t, int full, std::uint32_t rgb)
{
    return (static_cast<std::uint32_t>(static_cast<int>(full * t)) << 24) | rgb;
}
} // namespace

// Creates the parts once; the Show methods later only restyle, show or hide them. The price "5" is
// replaced as soon as a refresh shows a bug.
ciBugButton::ciBugButton()
{
    type = "BUTTON";
    Setup("", "menufont_01", 32.0f, LookImage, TypeRadio, 0xFFC0C0FFu, 0xFFC0C0C0u, 0.0f);
    SetImage("GUI/main/maingui_circle");

    picture = ZNEW cSprite();
    picture->SetCameraFacing(false);
    AddModel(picture);
    picture->SetMaterial("SYSTEM/blendedgui");

    priceBar = ZNEW ciImagePanel();
    AttachChild(priceBar);
    priceBar->SetImage("GUI/main/maingui_bar");
    priceBar->SetIPosition(15.0f, 88.0f);

    nectarIcon = ZNEW ciImagePanel();
    priceBar->AttachChild(nectarIcon);
    nectarIcon->SetImage("Particles/nectar_01");
    nectarIcon->SetRect(16.0f, 4.0f, 20.0f, 20.0f);

    priceText = ZNEW cText();
    priceBar->AttachChild(priceText);
    priceText->SetFont("menufont_01");
    priceText->SetText("5");
    priceText->SetStyle(PlainTop, 1, 48.0f, 32.0f, -0.05f, PlainBottom, 0.0f);
    priceText->SetRect(28.0f, -4.0f, 64.0f, 64.0f);

    label = ZNEW cText();
    AttachChild(label);
    label->SetFont("menufont_01");
    label->SetText("");
    label->SetStyle(0xFFC0C0FFu, 1, 32.0f, 32.0f, 0.0f, 0xFF80C0FFu, 0.0f);
    label->SetRect(-2.0f, 8.0f, 120.0f, 64.0f);

    SetImageMode(2);
    dirty = true;
}

// Keeps the pointer itself, so the card must outlive its use here; null empties the button at the
// next refresh. The kind is left as it is and has to be set separately.
void ciBugButton::SetBug(ceBugInfo* card)
{
    bug = card;
    SetTooltip(card != nullptr ? cInterpreter::GetText(card->GetStringProperty("NameText")) : cString(""));
    dirty = true;
}

// Writes to the label child, not to the button's own text. The countdown and the "?" are the
// button's own, which is why the methods below call cButton::SetText by its full name.
void ciBugButton::SetText(const cString& text)
{
    label->SetText(text);
}

void ciBugButton::ResetTimer()
{
    // Only locked and unlocked cards start their fade again; for other kinds the call does
    // nothing.
    if (kind == bb_unlocked || kind == bb_locked)
        revealTime = 0.0f;
}

void ciBugButton::Update(float step, float frameTime)
{
    // The reload timer, the nectar and the bug count change without telling the button, so its
    // look is marked stale on every update.
    dirty = true;
    if (revealTime < 1.0f)
    {
        revealTime += step;
        // The fade ends at exactly 1, which keeps the alpha computed by WithAlpha within its byte.
        if (revealTime > 1.0f)
            revealTime = 1.0f;
    }
    cButton::Update(step, frameTime);
}

void ciBugButton::Refresh()
{
    if (bug == nullptr || kind == bb_hidden)
        ShowEmpty();
    else
    {
        // ReadSide may return without writing, so both start at zero; a card to buy with a price
        // above zero is then refused.
        int nectar = 0;
        int count = 0;
        ReadSide(&nectar, &count);
        // A taken card is never usable and other kinds always are, except one to buy: it needs
        // room below MaxBugs, a finished reload and enough nectar. A price equal to the nectar,
        // say 5 of 5, is enough.
        const bool usable = kind == bb_taken ? false
                            : kind != bb_buy
                                ? true
                                : count < MaxBugs && bug->GetReloadTimer() == 0.0f &&
                                      bug->GetProperty("Price") <= static_cast<float>(nectar);
        if (usable)
            ShowUsable();
        else
            ShowRefused(nectar, count);
    }
    cButton::Refresh();
}

void ciBugButton::ReadSide(int* nectar, int* count) const
{
    const cGame* game = cGame::GetGame();
    cGameWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    // Leaves both results untouched without a world or for a side other than 0 and 1. With a world
    // but no player, the count is still read and only the nectar keeps the caller's value.
    if (world == nullptr || (side != 0 && side != 1))
        return;
    *count = world->GetBugCount(side);
    if (const cePlayer* player = world->GetPlayer(side))
        *nectar = player->GetNectarCount();
}

// Runs also when there is no bug, so nothing here may read the card.
void ciBugButton::ShowEmpty()
{
    label->SetDisabled(true);
    picture->SetVisible(false);
    SetEnabled(false);
    priceBar->SetDisabled(true);
    SetTooltip("");
    SetTooltipDetail("");
    SetImageColor(kind == bb_hidden ? 0x00010101u : 0u);
    cButton::SetText("");
}

// The look of a taken card, or of one to buy that fails a condition in Refresh. The bug is never
// null here, as Refresh sends that case to ShowEmpty.
void ciBugButton::ShowRefused(int nectar, int count)
{
    label->SetDisabled(true);
    picture->SetTextureByName(bug->GetStringProperty("ButtonImage"), 0);
    // A card without a reload time reports its reload as over.
    const float progress = bug->GetReloadProgress();
    // The picture grows from half to full size during the reload: a progress of 0.4 gives a scale
    // of 0.7.
    PlacePicture(0.5f + 0.5f * progress);
    priceText->SetText(cString(static_cast<int>(bug->GetProperty("Price")), 1));
    priceBar->SetColor(0x80000000u);
    SetEnabled(false);
    picture->Rebuild();
    picture->SetVisible(true);
    ShowPriceBar(true);
    cButton::SetText(progress == 1.0f ? cString("") : Countdown(bug->GetReloadTimer()));
    SetTooltipTopColor(0xC0FFC0C0u);
    SetTooltipBottomColor(0x80FF4040u);
    SetTooltipDetail("");

    // When the bug limit is reached and nectar is short as well, the tooltip names the limit.
    const bool tooMany = count >= MaxBugs;
    if (tooMany || bug->GetProperty("Price") > static_cast<float>(nectar))
    {
        StylePrice(0xFFFF8080u, 0xFF804040u);
        picture->SetColor(0xC0C08080u);
        nectarIcon->SetColor(0xFFFF4040u);
        SetTooltip(cInterpreter::GetText(tooMany ? "TOOLTIP_TOOMANYBUGS" : "TOOLTIP_NEEDMORENECTAR"));
        return;
    }
    StylePrice(0xFF808080u, 0xFF404040u);
    nectarIcon->SetColor(0xFF808080u);
    // Limit and price have passed by now, so a card to buy can only be here because its reload
    // still runs.
    if (kind == bb_buy)
    {
        picture->SetColor(0xC08080C0u);
        SetTooltip(cInterpreter::GetText("TOOLTIP_WAITRELOAD"));
    }
    else
    {
        picture->SetColor(0xC0404040u);
        SetTooltip("");
    }
}

void ciBugButton::ShowUsable()
{
    const bool described = kind == bb_unlocked || kind == bb_rescued || kind == bb_hero;
    SetTooltip(cInterpreter::GetText(bug->GetStringProperty("NameText")));
    SetTooltipTopColor(PlainTop);
    SetTooltipBottomColor(PlainBottom);
    cString detail = cInterpreter::GetText(bug->GetStringProperty("StatText"));
    if (described)
        detail = detail + cString("\n\n#Ca") + cInterpreter::GetText(bug->GetStringProperty("DescText"));
    SetTooltipDetail(detail);
    SetTooltipDetailTopColor(PlainTop);
    SetTooltipDetailBottomColor(PlainBottom);

    label->SetDisabled(false);
    picture->SetTextureByName(bug->GetStringProperty("ButtonImage"), 0);
    priceText->SetText(cString(static_cast<int>(bug->GetProperty("Price")), 1));
    StylePrice(PlainTop, PlainBottom);
    // Back to full size, since ShowRefused may have left the picture smaller.
    PlacePicture(1.0f);

    // Locked, unlocked and rescued cards fade in with it: at 0.25 the picture's alpha is 63 and
    // the button image's 48. The kinds under default ignore it.
    const float t = revealTime;
    switch (kind)
    {
    case bb_locked:
        picture->SetColor(WithAlpha(t, 255, 0x202020u));
        SetImageColor(WithAlpha(t, 192, 0x202020u));
        break;
    case bb_unlocked:
        picture->SetColor(WithAlpha(t, 255, 0xC0C0C0u));
        SetImageColor(WithAlpha(t, 192, 0x404040u));
        break;
    case bb_rescued:
        picture->SetColor(WithAlpha(t, 255, 0xFFFFFFu));
        SetImageColor(WithAlpha(t, 192, 0xFFFFFFu));
        break;
    default:
        SetImageColor(0u);
        // Pressed or checked is tested before hovered, so a selected card keeps its full
        // brightness under the pointer.
        if (IsPressed() || IsChecked())
        {
            picture->SetColor(0xFFFFFFFFu);
            priceBar->SetColor(0xFFFFFFFFu);
        }
        else if (IsHovered())
        {
            picture->SetColor(0xFFC0C0C0u);
            priceBar->SetColor(0xFFFFFFFFu);
        }
        else
        {
            picture->SetColor(0xC0C0C0C0u);
            priceBar->SetColor(0xC0808080u);
        }
        break;
    }
    picture->Rebuild();
    picture->SetVisible(true);
    cButton::SetText(kind == bb_locked ? cString("?") : cString(""));
    SetEnabled(true);

    // Set on each refresh because a click can change the kind. Only cards with a price bar act as
    // radio buttons; the others are push buttons.
    const bool priced = kind == bb_buy || kind == bb_available || kind == bb_chosen;
    SetType(priced ? TypeRadio : TypePush);
    ShowPriceBar(priced);
    // ShowRefused tints the icon, so white has to be restored here.
    if (priced)
        nectarIcon->SetColor(0xFFFFFFFFu);
}

// The position does not depend on the scale: a button 100 wide at scale 0.7 gets a picture 70
// wide, placed at 49 as at full size.
void ciBugButton::PlacePicture(float scale)
{
    picture->SetSize(width * scale, height * scale);
    picture->SetLocalPosition(width / 2.0f - 1.0f, height / 2.0f - 1.0f, 0.0f);
}

void ciBugButton::StylePrice(std::uint32_t top, std::uint32_t bottom)
{
    priceText->SetStyle(top, 1, 48.0f, 34.0f, -0.05f, bottom, 0.0f);
}

void ciBugButton::ShowPriceBar(bool show)
{
    priceBar->SetDisabled(!show);
    priceText->SetDisabled(!show);
    nectarIcon->SetDisabled(!show);
}

// Acts by kind, and only with both a card and a world; the base class gets the click in every
// case, after the kind may have changed.
void ciBugButton::OnClick(int button)
{
    cGame* game = cGame::GetGame();
    cGameWorld* world = game != nullptr ? game->GetWorld() : nullptr;
    if (bug != nullptr && world != nullptr)
    {
        cGameInterface* hud = world->GetInterface();
        switch (kind)
        {
        case bb_buy:
            // Only selects the card for the player; no nectar is taken here.
            if (cePlayer* player = world->GetPlayer(side))
                player->SetSelectedBugInfo(bug);
            break;
        case bb_available:
            // The two buttons change together: the slot returned becomes chosen and this one
            // taken. When no slot is returned, both stay as they are.
            if (ciBugButton* slot = hud != nullptr ? hud->ChooseBug(side, bug) : nullptr)
            {
                slot->kind = bb_chosen;
                kind = bb_taken;
            }
            break;
        case bb_chosen:
            // The ant cannot be put back once chosen.
            if (!(bug->GetClassName() == "ant"))
            {
                // The offering button is looked up by the card, so this must come before the card
                // is cleared. The slot stays chosen but, without a bug, is drawn empty.
                if (ciBugButton* offered = hud != nullptr ? hud->FindAvailableButton(side, bug) : nullptr)
                    offered->kind = bb_available;
                bug = nullptr;
            }
            break;
        case bb_hero:
            // Unlocks the bug in profile 0, moves the menu on to the results and hides this
            // button, so a second click finds no hero to unlock.
            if (cProfile* profile = game->GetProfile(0))
                profile->UnlockBug(bug->GetClassName());
            if (cMenuInterface* menu = game->GetMenu())
                menu->SetMode(cMenuInterface::mm_results);
            kind = bb_hidden;
            break;
        default:
            break;
        }
    }
    cButton::OnClick(button);
}
