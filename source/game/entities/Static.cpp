// The static prop's model object and its loading by name.
#include "game/entities/Static.h"

#include "base/MemoryManager.h"
#include "engine/core/Property.h"
#include "engine/render/AnimatedObject.h"
#include "game/world/EntitySpawn.h"

ceStatic::ceStatic()
{
    type = "STATIC";
    RegisterStringProperty("Model", PropertyModel, "", 0);
}

void ceStatic::UpdateProperty(cProperty* property)
{
    if (property->GetId() != PropertyModel)
        cBody::UpdateProperty(property);
}

void ceStatic::CommitProperty(cProperty* property)
{
    if (property->GetId() == PropertyModel)
        ShowModel(property->GetText());
    else
        cBody::CommitProperty(property);
}

void ceStatic::ShowModel(const cString& modelName)
{
    // A prototype is never initialised, so it has no model object to show anything in.
    if (model == nullptr)
        return;
    model->ClearBones();
    if (modelName.StrLen() > 0 && !(modelName == "0"))
        model->LoadModel(1.0f, 0xFFFFFFFFu, modelName);
}

void ceStatic::Initialize()
{
    // The loaded parts keep the material the model loader gives them.
    model = ZNEW cAnimatedObject();
    AttachChild(model);
}

cBody* ceStatic::Spawn(const cString& newName)
{
    return SpawnInstance<ceStatic>(newName);
}
