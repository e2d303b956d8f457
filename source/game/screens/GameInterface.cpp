// The in-game interface's state.
#include "game/screens/GameInterface.h"


void cGameInterface::SetState(int newState)
{
    state = newState == StateIntro ? StatePlaying : newState;
}
