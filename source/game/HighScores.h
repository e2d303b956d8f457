// One high-score table of the game: the five best scores of a level, best first, each with the
// player's name, the table named after the level. A place that nobody has taken holds "-" and 0.
#pragma once

#include "base/Sortable.h"
#include "base/String.h"
#include "game/Game.h"

class cGame::cHighScores : public cSearchable
{
public:
    static constexpr int Places = 5;

    cHighScores()
    {
        for (cString& entry : names)
            entry = "-";
    }

    // The place a score reaches: the first whose score is lower (so an equal score goes below the one
    // there); Places when none is.
    int PlaceOf(float score) const
    {
        for (int i = 0; i < Places; ++i)
        {
            if (scores[i] < score)
                return i;
        }
        return Places;
    }
    // Moves the places from `place` down by one (the last drops out) and puts the entry there.
    void Insert(int place, const cString& player, float score)
    {
        for (int i = Places - 1; i > place; --i)
        {
            names[i] = names[i - 1];
            scores[i] = scores[i - 1];
        }
        names[place] = player;
        scores[place] = score;
    }

    cString names[Places];
    float scores[Places] = {};
};
