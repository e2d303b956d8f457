// The view metrics read from the renderer, with the nominal screen as the fallback.
#include "game/entities/ViewMetrics.h"

#include "engine/render/Renderer.h"

cViewMetrics cViewMetrics::Current()
{
    const cRenderer* renderer = cRenderer::GetRenderer();
    if (renderer == nullptr)
        return cViewMetrics();
    return Of(renderer->GetScreenWidth(), renderer->GetScreenHeight(), renderer->GetGuiWidth());
}

cViewMetrics cViewMetrics::Of(int width, int height, int guiWidth)
{
    cViewMetrics metrics;
    if (width > 0 && height > 0 && guiWidth > 0)
    {
        metrics.width = width;
        metrics.height = height;
        metrics.guiWidth = guiWidth;
    }
    return metrics;
}
