// The game world's construction, its properties and its small operations. Spawning, removal and the
// prototypes are in GameWorldEntities.cpp.
#include "game/world/GameWorld.h"

#include "engine/core/Interpreter.h"
#include "engine/core/Property.h"
#include "engine/core/Zarn.h"
#include "engine/gui/Interface.h"
#include "engine/render/Layer.h"
#include "engine/render/Model.h"
#include "engine/render/ParticleSystem.h"
#include "game/TickSource.h"
#include "game/UserFiles.h"
#include "game/entities/ParticleHolder.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/screens/GameInterface.h"

#include <cstdio>
#include <cstdlib>

namespace
{

// A colour as the world's properties show it: lower-case hexadecimal without leading zeros.
cString HexText(std::uint32_t value)
{
    // Eight hexadecimal digits and the terminator are the most a 32-bit value needs, so 16
    // characters cannot overflow. 0x00FF8000 becomes "ff8000", and 0 becomes "0".
    char text[16];
    std::snprintf(text, sizeof(text), "%x", static_cast<unsigned>(value));
    return text;
}

// The reverse of HexText: "ff8000" gives 0x00FF8000. strtoul also takes a leading "0x", stops at
// the first character that is no hexadecimal digit, and returns 0 when it finds no digit at all.
std::uint32_t ParseHex(const cString& text)
{
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 16));
}

} // namespace

cGameWorld::cGameWorld()
{
    SetName("GameWorld");
    type = "GAMEWORLD";
    SetActive(true);

    gameInterface = ZNEW cGameInterface();
    gameInterface->SetEventHandler(this);
    gameInterface->SetUserId(0);
    gameInterface->SetDisabled(true);
    if (cInterface* layerOfItems = cZarn::GetInterface())
    {
        // Filed twice, as a child and as an item, so the destructor has to take it out of both
        // lists. Without an interface layer the in-game interface still exists but is filed
        // nowhere.
        layerOfItems->AttachChild(gameInterface);
        layerOfItems->AddItem(gameInterface);
    }

    RegisterProperties();
    randomState = game::GetTickCount();
    if (g_interpreter != nullptr && !g_interpreter->HasCommandsOf(type))
        RegisterCommands();
}

cGameWorld::~cGameWorld()
{
    // Must come first: emptying the world still works with the in-game interface, which is deleted
    // only further down.
    Destroy();
    if (cInterface* layerOfItems = cZarn::GetInterface())
    {
        // Both filings end before the delete, so that the interface layer is not left with a
        // pointer to a deleted item.
        layerOfItems->RemoveItem(gameInterface);
        layerOfItems->RemoveChild(gameInterface);
    }
    delete gameInterface;
    gameInterface = nullptr;
    DetachFieldSystems();
    prototypes.Clear();
    lights.Clear();
}

void cGameWorld::RegisterProperties()
{
    RegisterProperty("FogType", PropertyFogType, 0.0f);
    RegisterStringProperty("FogColor", PropertyFogColor, "ff000000");
    RegisterProperty("FogStart", PropertyFogStart, 0.0f);
    RegisterProperty("FogEnd", PropertyFogEnd, 1000.0f);
    RegisterProperty("Offset", PropertyOffset, 0.0f);
    RegisterProperty("Width", PropertyWidth, 300.0f);
    RegisterProperty("Height", PropertyHeight, 200.0f);
    RegisterProperty("FlyHeight", PropertyFlyHeight, DefaultFlyHeight);
    RegisterProperty("MaxCamDistance", PropertyMaxCamDistance, 280.0f);
    RegisterProperty("MinCamDistance", PropertyMinCamDistance, 150.0f);
    RegisterProperty("MinAngle", PropertyMinAngle, 0.8975979f);
    RegisterProperty("MaxYaw", PropertyMaxYaw, 1.5f);
    RegisterStringProperty("WindParticle", PropertyWindParticle, "");
    RegisterStringProperty("DustParticle", PropertyDustParticle, "");
    RegisterProperty("DustType", PropertyDustType, 0.0f);
    RegisterStringProperty("AmbientSfx", PropertyAmbientSfx, "sfx/ambient_field_01");
    // The number -1 matches no case in UpdateProperty or CommitProperty, so this property falls
    // through to the body's handling.
    RegisterProperty(game::SaveNumberProperty, -1, 0.0f);
    LockProperty(game::SaveNumberProperty);
}

// Copies the world's current members into the property, the opposite direction to CommitProperty.
// A setting that lives in a member needs a case in both switches under the same number.
void cGameWorld::UpdateProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case PropertyFogType: property->SetValue(static_cast<float>(fogType), 0); break;
    case PropertyFogColor: property->SetText(HexText(fogColor)); break;
    case PropertyFogStart: property->SetValue(fogStart, 0); break;
    case PropertyFogEnd: property->SetValue(fogEnd, 0); break;
    case PropertyOffset: property->SetVector(offset.x, offset.y, offset.z); break;
    case PropertyWidth: property->SetValue(width, 0); break;
    case PropertyHeight: property->SetValue(height, 0); break;
    case PropertyFlyHeight: property->SetValue(flyHeight, 0); break;
    case PropertyMaxCamDistance: property->SetValue(maxCamDistance, 0); break;
    case PropertyMinCamDistance: property->SetValue(minCamDistance, 0); break;
    case PropertyMinAngle: property->SetValue(minAngle, 0); break;
    case PropertyMaxYaw: property->SetValue(maxYaw, 0); break;
    // Despite its name this property carries a colour: the text is dustColor in hexadecimal, and
    // CommitProperty parses it back the same way.
    case PropertyDustParticle: property->SetText(HexText(dustColor)); break;
    // Kept as the script stored them.
    case PropertyWindParticle:
    case PropertyDustType:
    case PropertyAmbientSfx: break;
    default: cBody::UpdateProperty(property); break;
    }
}

// Takes the property's new value into the member behind it. Text properties ignore the number read
// first and use GetText instead.
void cGameWorld::CommitProperty(cProperty* property)
{
    // A number committed without values reads 0 (GetValue beyond the values).
    const float value = property->GetValue(0);
    switch (property->GetId())
    {
    case PropertyFogType: fogType = Whole(value); break;
    case PropertyFogColor: fogColor = ParseHex(property->GetText()); break;
    case PropertyFogStart: fogStart = value; break;
    case PropertyFogEnd: fogEnd = value; break;
    case PropertyOffset: property->GetVector(offset); break;
    case PropertyWidth: width = value; break;
    case PropertyHeight: height = value; break;
    case PropertyFlyHeight: flyHeight = value; break;
    case PropertyMaxCamDistance: maxCamDistance = value; break;
    case PropertyMinCamDistance: minCamDistance = value; break;
    case PropertyMinAngle: minAngle = value; break;
    case PropertyMaxYaw: maxYaw = value; break;
    case PropertyWindParticle: ApplyWindParticle(property->GetText()); break;
    case PropertyDustParticle: dustColor = ParseHex(property->GetText()); break;
    // No member stands behind these two, so the property itself remains the only place that holds
    // the value.
    case PropertyDustType:
    case PropertyAmbientSfx: break;
    default: cBody::CommitProperty(property); break;
    }
    // A live world shows a changed setting at once.
    if (ready)
        ApplySettings();
}

void cGameWorld::ApplySettings()
{
    bugCount[0] = bugCount[1] = 0;
    if (layer != nullptr)
    {
        layer->SetClearColor(fogColor);
        // Every fog type other than FogLinear switches the fog off, while the clear colour set
        // above stays the fog colour in either case.
        if (fogType == cLayer::FogLinear)
            layer->SetLinearFog(fogColor, fogStart, fogEnd);
        else
            layer->SetFogOff();
        layer->SetLights(&lights);
    }
    // Time saved up for fixed steps is dropped on a live world. During the set-up after a load,
    // before the world is ready, the accumulator is left alone.
    if (ready)
        stepAccumulator = 0.0f;
}

void cGameWorld::ApplyWindParticle(const cString& texture)
{
    // The holder is looked up by name on each call. While it does not exist the call does nothing,
    // and only the property keeps the texture name.
    cParticleSystem* wind = GetParticleSystem(WindHolderName);
    if (wind == nullptr)
        return;
    const bool off = texture.StrLen() == 0 || texture == "0";
    wind->SetVisible(!off);
    // Switching off only hides the system and leaves its texture as it was; the next real name
    // replaces it.
    if (!off)
        wind->SetPartTextureByName(0, 0, texture);
}

// Changes the members only. The layer keeps its old fog until ApplySettings runs.
void cGameWorld::ResetFog()
{
    fogStart = 0.0f;
    fogType = 0;
    fogColor = 0xFF000000u;
    fogEnd = 1000.0f;
    dustColor = 0;
}

int cGameWorld::Whole(float value)
{
    // Written as a negated range test because every comparison with NaN is false, which sends NaN
    // to 0 as well. The cast below is undefined for values outside int's range, so it must stay
    // behind this test. -2.7 passes and becomes -2.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    return static_cast<int>(value);
}

int cGameWorld::GetBugCount(int side) const
{
    // The side is tested before it indexes the two-element array.
    return side == 0 || side == 1 ? bugCount[side] : 0;
}

cePlayer* cGameWorld::GetPlayer(int side) const
{
    if (side == 0)
        return player0;
    return side == 1 ? player1 : nullptr;
}

void cGameWorld::SetSelectedEntity(cBody* entity)
{
    // A chosen card and a followed entity exclude each other, so both players lose their card
    // first, even when the entity passed is null. Either player may be missing.
    for (cePlayer* player : {player0, player1})
    {
        if (player != nullptr && player->GetSelectedBugInfo() != nullptr)
            player->SetSelectedBugInfo(nullptr);
    }
    selectedEntity = entity;
}

ceStart* cGameWorld::FindStart(int side, int index) const
{
    for (int i = 0; i < children.GetCount(); ++i)
    {
        auto* child = static_cast<cModule*>(children.GetAt(i));
        // The type string is what makes the unchecked downcast below valid, so this test has to
        // stay ahead of it.
        if (!(child->GetType() == "START"))
            continue;
        auto* start = static_cast<ceStart*>(child);
        // With duplicate starts of the same side and index, the first in the child list wins.
        if (start->GetSideId() == side && start->GetIndex() == index)
            return start;
    }
    return nullptr;
}

cBody* cGameWorld::FindChild(const cString& childName) const
{
    // Every child of the world is an entity, so a body.
    return static_cast<cBody*>(cModule::FindChild(childName));
}

cParticleSystem* cGameWorld::GetParticleSystem(const cString& holderName) const
{
    cBody* child = FindChild(holderName);
    // The same guard as in FindStart: a child of another class under this name must not reach the
    // cast.
    if (child == nullptr || !(child->GetType() == "PARTICLEHOLDER"))
        return nullptr;
    return static_cast<ceParticleHolder*>(child)->GetParticleSystem();
}

void cGameWorld::AddParticleHolder(const cString& holderName, cParticleSystem* system)
{
    // SpawnEntity makes a taken name unique, so a second holder under the same name gets a
    // different one, and GetParticleSystem goes on finding the first.
    cBody* entity = SpawnEntity(holderName, "PARTICLEHOLDER");
    if (entity != nullptr)
        static_cast<ceParticleHolder*>(entity)->SetParticleSystem(system);
}

void cGameWorld::DetachFieldSystems()
{
    // Destroy has already deleted the holders when the destructor gets here, so the fields must
    // not keep their systems. A new field member has to be added to this list.
    for (cpeField* field : {&glowField, &holeSmokeField, &projectileSmokeField, &sparkField, &windField})
        field->ClearSystems();
}
