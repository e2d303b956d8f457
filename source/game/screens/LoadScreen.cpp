// The load screen's layer, blur, full-screen rectangle and ant, and its showing and hiding.
#include "game/screens/LoadScreen.h"

#include "base/Matrix4.h"
#include "engine/gui/Interface.h"
#include "engine/gui/InterfaceObject.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/BlurMaterial.h"
#include "engine/render/Layer.h"
#include "engine/render/Rectangle.h"
#include "engine/render/Renderer.h"
#include "engine/render/ResourceManager.h"

namespace
{

const char* const BlurName = "GAME/Blur";
const float Pi = 3.14159265358979f;

cResourceManager* Resources()
{
    return g_renderer != nullptr ? g_renderer->GetResourceManager() : nullptr;
}

} // namespace

cLoadScreen::cLoadScreen()
{
    MakeLayer();
    MakeBlur();
    shown = false;
    MakePicture();
    MakeAnt();
}

cLoadScreen::~cLoadScreen()
{
    delete layer;
    delete ant;
}

void cLoadScreen::MakeLayer()
{
    layer = ZNEW cLayer();
    layer->SetName("LoadScreen");
    layer->SetKey(LayerSortKey);
    layer->SetEnabled(false);
    layer->SetClearColor(LoadColor);
    layer->SetLinearFog(LoadColor, 100.0f, 400.0f);
    // The ant walks while the layer is shown.
    layer->SetUpdateBodies();
    if (g_renderer != nullptr)
        g_renderer->AddLayer(layer);
}

void cLoadScreen::MakeBlur()
{
    cResourceManager* resources = Resources();
    if (resources == nullptr)
        return;
    auto* blur = ZNEW cmatBlur();
    resources->AddMaterial(blur, BlurName);
    blur->Setup();
    // After the layer is drawn, the picture so far is copied into "rt", which the blur reads.
    layer->SetTarget(blur->FindLocalTexture("rt"));
}

void cLoadScreen::MakePicture()
{
    cInterface* gui = cInterface::GetInstance();
    if (gui == nullptr)
        return;
    auto* rectangle = ZNEW cRectangle();
    rectangle->SetColors(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    const float width = g_renderer != nullptr ? static_cast<float>(g_renderer->GetGuiWidth()) : 0.0f;
    rectangle->SetSize(width, InterfaceHeight);
    rectangle->Rebuild();
    rectangle->SetMaterial(BlurName);
    pictureBody = gui->CreateBody(rectangle);
    pictureBody->SetName("LoadScreenPicture");
    // Under every item and fader of the interface, so the loading fade covers it; hidden with the
    // load screen.
    pictureBody->SetKey(0);
    pictureBody->SetDisabled(true);
}

void cLoadScreen::MakeAnt()
{
    ant = ZNEW cAnimatedObject();
    ant->LoadModel(1.5f, 0xFF000000u, "Bugs/ant");
    ant->LoadAnimation(0, true, 1.0f, "Bugs/ant_walk");
    ant->SetAnimationSpeed(0, 1.5f);
    ant->SetAnimation(0);
    if (cResourceManager* resources = Resources())
        ant->SetMaterialOnBones(resources->GetMaterial("SYSTEM/blended", true));
    // Drawn with the material alone, in the black it was tinted.
    ant->ReleaseTextures();
    // Walking in place 50 units in front of the camera, seen from the side: the Euler turn (0, pi/2,
    // 0) about the vertical, after the upright turn the model took when it was loaded.
    cMatrix4 turn;
    turn.FromEuler(0.0f, Pi / 2.0f, 0.0f);
    const cMatrix4 upright = ant->GetLocalMatrix();
    ant->GetLocalMatrix().Multiply(upright, turn);
    ant->SetPositionXYZ(0.0f, -4.0f, 50.0f);
    layer->AddBody(ant);
}

void cLoadScreen::Show(bool on)
{
    shown = on;
    layer->SetEnabled(on);
    if (pictureBody != nullptr)
        pictureBody->SetDisabled(!on);
}
