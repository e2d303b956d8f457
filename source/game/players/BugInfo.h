// A bug kind card: the shop entry of one bug kind (its texts, button image, price, reload time and
// order), named after the kind and loaded from "Scripts/BugInfos/" + kind. The game keeps one card
// per kind for the whole run; the players hold cards of their own. In this build the card keeps the
// values its script stores; its reload and the players' use of it come with the cards' own work.
#pragma once

#include "base/String.h"
#include "engine/scene/Body.h"

class ceBugInfo : public cBody
{
public:
    // Type "BUGINFO"; the card's properties at their defaults.
    ceBugInfo();

    // Runs the card's script on it.
    void Load(const cString& kind);
};
