// The editor grid: its model, its properties and how colour texts are read.
#include "game/editor/Grid.h"

#include "base/MemoryManager.h"
#include "engine/core/Property.h"
#include "engine/render/Grid.h"
#include "game/editor/WholeNumber.h"
#include "game/world/EntitySpawn.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Lowercase hexadecimal without prefix or leading zeros: 0x00FF0080 becomes "ff0080", which
// ParseColor reads back as the same value.
cString ColorText(std::uint32_t color)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%x", static_cast<unsigned>(color));
    return text;
}

} // namespace

ceGrid::ceGrid()
{
    type = "GRID";
    RegisterBodyCommands();
    model = ZNEW cGrid();
    model->SetMaterial("SYSTEM/default");
    AddModel(model);
    RegisterProperties();
    AddContactGroup("None");
}

ceGrid::~ceGrid()
{
    RemoveFromGroup("Helpers");
}

cBody* ceGrid::Spawn(const cString& newName)
{
    return SpawnInstance<ceGrid>(newName);
}

void ceGrid::Initialize()
{
    AddToGroup("Helpers");
    cpPlane::Initialize();
}

void ceGrid::RegisterProperties()
{
    RegisterProperty("Size", PropertySize, 0.0f);
    RegisterProperty("Spacing", PropertySpacing, 0.0f);
    RegisterProperty("HighlightEvery", PropertyHighlightEvery, 0.0f);
    RegisterStringProperty("Color", PropertyColor, "");
    RegisterStringProperty("ColorHighlight", PropertyColorHighlight, "");
}

// Refreshes the property from the model just before it is read, so the model stays the only holder
// of these five values; other ids go to the plane.
void ceGrid::UpdateProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case PropertySize: property->SetValue(static_cast<float>(model->GetSize()), 0); break;
    case PropertySpacing: property->SetValue(model->GetSpacing(), 0); break;
    case PropertyHighlightEvery: property->SetValue(static_cast<float>(model->GetHighlightEvery()), 0); break;
    case PropertyColor: property->SetText(ColorText(model->GetColor())); break;
    case PropertyColorHighlight: property->SetText(ColorText(model->GetColorHighlight())); break;
    default: cpPlane::UpdateProperty(property); return;
    }
}

void ceGrid::CommitProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case PropertySize:
        // The model draws its centre lines for any size below 1; a negative size draws no line.
        model->SetSize(WholeNumber(property->GetValue(0)));
        // The test uses the truncated size: -0.5 becomes 0 and stays visible, while -1 hides the
        // model.
        model->SetVisible(model->GetSize() >= 0);
        break;
    case PropertySpacing: model->SetSpacing(property->GetValue(0)); break;
    case PropertyHighlightEvery: model->SetHighlightEvery(WholeNumber(property->GetValue(0))); break;
    case PropertyColor: model->SetColor(ParseColor(property->GetText())); break;
    case PropertyColorHighlight: model->SetColorHighlight(ParseColor(property->GetText())); break;
    // Returns rather than breaks, so a property of the plane does not mark the grid model for
    // rebuilding.
    default: cpPlane::CommitProperty(property); return;
    }
    model->MarkForRebuild();
}

std::uint32_t ceGrid::ParseColor(const cString& text)
{
    const char* c = text;
    while (*c == ' ' || *c == '\t')
        ++c;
    if (c[0] == '0' && (c[1] == 'x' || c[1] == 'X'))
        c += 2;
    // Counting the digits first keeps strtoul from taking a sign or a second prefix: "-1" has no
    // digits and gives 0, and "0x0x12" stops after the second 0.
    int digits = 0;
    // The cast matters because isxdigit is undefined for negative char values.
    while (std::isxdigit(static_cast<unsigned char>(c[digits])))
        ++digits;
    // This must come before the copy, since span holds eight digits and a terminator. Leading
    // zeros count too: "000000001" gives FFFFFFFF.
    if (digits > 8)
        return 0xFFFFFFFFu;
    // Zero filling terminates the copied digits; with none, strtoul sees an empty text and returns
    // 0.
    char span[9] = {};
    std::memcpy(span, c, static_cast<std::size_t>(digits));
    return static_cast<std::uint32_t>(std::strtoul(span, nullptr, 16));
}
