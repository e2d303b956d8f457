// The parts a bug shows with itself, made once by Initialize: the animated model, the sprites of its
// health marker, death flash, shadow and warning, the floating and warning texts over it, and the
// emitters into the world's particle systems.
#include "game/bugs/Bug.h"

#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/gui/Text.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/Model.h"
#include "engine/render/Sprite.h"
#include "game/Game.h"
#include "game/world/GameWorld.h"

namespace
{

struct cSpriteLook
{
    const char* texture;
    const char* material;
    std::uint32_t colour;
    float size;
    float offsetZ;
};

// A hidden sprite of that look, owned by the bug as one of its models.
cSprite* MakeSprite(ceBug* bug, const cSpriteLook& look)
{
    cSprite* sprite = ZNEW cSprite();
    sprite->SetTextureByName(look.texture, 0);
    sprite->SetMaterial(look.material);
    sprite->SetColor(look.colour);
    sprite->SetSize(look.size, look.size);
    sprite->SetLocalPosition(0.0f, 0.0f, look.offsetZ);
    sprite->SetVisible(false);
    bug->AddModel(sprite);
    return sprite;
}

// A hidden, camera-facing text of 120 x 20 as a child of the bug. It is a label of the 3D world: laid
// out upward, placed by its own position, and drawn by the world's layer (which leaves interface
// materials to the interface layer).
cText* MakeText(ceBug* bug, const char* font, const cString& text, std::uint32_t top, std::uint32_t bottom,
                float lineSpacing, const cVector3& position, const cVector3& origin)
{
    cText* label = ZNEW cText();
    label->SetFont(font);
    label->GetGlyphModel()->SetMaterial("SYSTEM/zblended");
    label->SetYUp();
    label->UseOwnTransform();
    label->SetText(text);
    label->SetStyle(top, 1, 12.0f, 12.0f, 0.0f, bottom, lineSpacing);
    label->SetSize(120.0f, 20.0f);
    label->SetOrigin(origin);
    label->SetCameraFacing();
    label->cBody::SetPosition(position);
    label->SetActive(false);
    bug->AttachChild(label);
    return label;
}

} // namespace

void ceBug::Initialize()
{
    model = ZNEW cAnimatedObject();
    AttachChild(model);
    MakeSprites();
    MakeTexts();
    AddToGroup("Bugs");
    bugs = &g_interpreter->GetGroup("Bugs")->GetMembers();
    FileInGrid();
    AddContactGroup("Bugs");
    cGame* game = cGame::GetGame();
    world = game != nullptr ? game->GetWorld() : nullptr;
    AttachEmitters();
    state = bs_new;
    ceActive::Initialize();
}

void ceBug::MakeSprites()
{
    const int colour = side == 0 ? 0 : 1;
    markerCircle = MakeSprite(this, {"GUI/gizmos/circlebutton_01", "SYSTEM/xblended",
                                     colour == 0 ? 0xFF4040FFu : 0xFFFF4040u, 10.0f, -16.0f});
    markerSize = markerTargetSize = MarkerSize;
    markerGlow = MakeSprite(this, {"GUI/gizmos/glow_star_01", "SYSTEM/xblended",
                                   colour == 0 ? 0xFF8080FFu : 0xFFFF8080u, 21.0f, -16.0f});
    flashStar = MakeSprite(this, {"GUI/gizmos/glow_star_01", "SYSTEM/zadditive", 0xFFFFFF80u, 1.0f, -3.0f});
    shadow = MakeSprite(this, {"Particles/blob_01", "SYSTEM/blended", 0xC0000000u, 20.0f, -1.0f});
    shadow->SetCameraFacing(false);
    shadow->SetVisible(true);
    warningSprite = MakeSprite(this, {"GUI/gizmos/warning_01", "SYSTEM/zblended", 0x00FF4020u, 500.0f, -2.0f});
    // The warning comes in over much of the screen: its triangle alone is filled.
    warningSprite->SetOutlined(true);
}

void ceBug::MakeTexts()
{
    const std::uint32_t floatingTop = side == 0 ? 0xCF8080FFu : 0xCFFF8080u;
    floatingText = MakeText(this, "menufont_02", "", floatingTop, 0xCF808080u, 0.3f, cVector3(0.0f, 0.0f, -20.0f),
                            FloatingTextOrigin());
    warningText = MakeText(this, "menufont_01", cInterpreter::GetText("GUI_WARNING"), 0xCFFF8080u, 0xCFFF0000u, 0.0f,
                           cVector3(), WarningTextOrigin());
}

void ceBug::AttachEmitters()
{
    if (world == nullptr)
        return;
    if (cParticleSystem* holeSmoke = world->GetParticleSystem("ps_holesmoke"))
        smokeEmitter.Attach(holeSmoke);
    if (cParticleSystem* spark = world->GetParticleSystem("ps_spark"))
        sparkEmitter.Attach(spark);
    poisonEmitter.SetRate(0.0f);
    poisonEmitter.SetParticleColour(0xFFFF00FFu);
    trailEmitter.SetRate(0.0f);
    if (cParticleSystem* projectileSmoke = world->GetParticleSystem("ps_projectilesmoke"))
    {
        poisonEmitter.Attach(projectileSmoke);
        trailEmitter.Attach(projectileSmoke);
    }
}

void ceBug::RebuildShadow()
{
    if (shadow == nullptr)
        return;
    const float size = 3.0f * GetRadius();
    shadow->SetSize(size, size);
    shadow->SetVisible(!canFly);
}
