// The load screen's layer and its visibility.
#include "game/screens/LoadScreen.h"

#include "engine/render/Layer.h"
#include "engine/render/Renderer.h"

cLoadScreen::cLoadScreen()
{
    layer = ZNEW cLayer();
    layer->SetName("LoadScreen");
    layer->SetKey(LayerSortKey);
    layer->SetEnabled(false);
    if (g_renderer != nullptr)
        g_renderer->AddLayer(layer);
}

cLoadScreen::~cLoadScreen()
{
    delete layer;
}

void cLoadScreen::Show(bool on)
{
    shown = on;
    layer->SetEnabled(on);
}
