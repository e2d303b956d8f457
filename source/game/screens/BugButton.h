// The round button that shows one bug kind's card: its picture, price, reload countdown and tooltip.
// Its kind decides its look, whether it takes clicks and what a click does; it refreshes itself every
// frame so that its look follows its side's nectar, bug count and the card's reload.
#pragma once

#include "base/String.h"
#include "engine/gui/Button.h"

class ceBugInfo;
class ciImagePanel;
class cSprite;
class cText;

class ciBugButton : public cButton
{
public:
    enum eKind
    {
        bb_buy = 0,
        bb_available = 1,
        bb_chosen = 2,
        bb_locked = 3,
        bb_rescued = 4,
        bb_unlocked = 5,
        bb_taken = 6,
        bb_hidden = 7,
        bb_hero = 8
    };
    // A side may hold this many living bugs.
    static constexpr int MaxBugs = 20;

    // An empty radio image button on "GUI/main/maingui_circle" of kind bb_buy for side 0.
    ciBugButton();

    void SetBug(ceBugInfo* card);
    ceBugInfo* GetBug() const { return bug; }
    int GetKind() const { return kind; }
    void SetPlayer(int newSide) { side = newSide; }
    // The owner's free text under the picture.
    void SetText(const cString& text);
    // Restarts the fade-in of the unlocked and locked kinds.
    void ResetTimer();

    void Update(float step, float frameTime) override;
    void Refresh() override;
    void OnClick(int button) override;

    cSprite* GetPicture() const { return picture; }
    ciImagePanel* GetPriceBar() const { return priceBar; }
    ciImagePanel* GetNectarIcon() const { return nectarIcon; }
    cText* GetPriceText() const { return priceText; }
    cText* GetKeyLabel() const { return label; }

    int kind = bb_buy;
    int side = 0;
    float revealTime = 0.0f;

private:
    // The side's nectar and living bug count; 0 without a world, player or valid side.
    void ReadSide(int* nectar, int* count) const;
    void ShowEmpty();
    void ShowRefused(int nectar, int count);
    void ShowUsable();
    // Sized (scale x the button) and centred on the button.
    void PlacePicture(float scale);
    void StylePrice(std::uint32_t top, std::uint32_t bottom);
    void ShowPriceBar(bool show);

    cSprite* picture = nullptr;
    ciImagePanel* priceBar = nullptr;
    ciImagePanel* nectarIcon = nullptr;
    cText* priceText = nullptr;
    cText* label = nullptr;
    ceBugInfo* bug = nullptr;
};
