// The in-game interface's tooltip box and hint line, shown from the frame.
#include "game/screens/GameInterface.h"

void cGameInterface::UpdateTooltip(float /*step*/)
{
}

void cGameInterface::UpdateHint(float /*step*/)
{
}
