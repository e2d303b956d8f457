// A static prop, the entity of type "STATIC": scenery of a world, something that only has to be
// drawn. It shows one animated model, named by its only property "Model"; it takes no part in the
// physics, joins no group and registers no script commands (so a "ConnectTo" line in its block is
// refused as unknown).
#pragma once

#include "engine/scene/Body.h"

class cAnimatedObject;

class ceStatic : public cBody
{
public:
    enum
    {
        PropertyModel = 11
    };

    // Type "STATIC", the property "Model" (""); no model object until Initialize.
    ceStatic();

    // "Model" keeps the text last committed; the body's properties otherwise.
    void UpdateProperty(cProperty* property) override;
    // "Model": the shown model is cleared, then the named one is loaded (scale 1, no tint) unless the
    // name is "" or "0". Every commit loads anew, replacing what was shown.
    void CommitProperty(cProperty* property) override;
    // Makes the empty model object, a child body of the prop (deleted with it).
    void Initialize() override;
    cBody* Spawn(const cString& newName) override;

    cAnimatedObject* GetModelObject() const { return model; }

private:
    void ShowModel(const cString& modelName);

    cAnimatedObject* model = nullptr;
};
