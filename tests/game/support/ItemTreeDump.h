// A readable dump of an interface item and everything below it, one line per item in child-list
// order, for table tests of screen layouts:
//
//   <indent><name> <x>,<y> <width>x<height> [avhd] <colours> "<text>" <image>
//
// The indent is two blanks per level below the item dumped. The flags are a (active), v (not
// hidden, that is not disabled as a body), h (takes hits: not pass-through), d (disabled), each '-' when it does not hold. Colours
// are ARGB in eight hexadecimal digits: a text's top/bottom colours, an image panel's sprite colour;
// the text is a text item's or a button's bytes, with glyphs outside 32..126 as \xNN; the image is
// the texture on the item's image sprite. Numbers are written with up to two decimals.
#pragma once

#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/InterfaceObject.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace item_dump
{

inline std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value));
    std::string result = text;
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result == "-0" ? "0" : result;
}

inline std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", value);
    return text;
}

inline std::string Bytes(const cString& text)
{
    std::string result;
    for (const char* c = text; *c != '\0'; ++c)
    {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte >= 32 && byte < 127)
        {
            result += static_cast<char>(byte);
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof(escaped), "\\x%02X", byte);
        result += escaped;
    }
    return result;
}

inline std::string TextureName(cModel* model)
{
    cTexture* texture = model != nullptr ? model->GetPartTexture(0, 0) : nullptr;
    return texture != nullptr ? std::string(static_cast<const char*>(texture->GetName())) : std::string();
}

inline std::string Line(cInterfaceObject* item)
{
    std::string line = std::string(static_cast<const char*>(item->GetName())) + " " + Number(item->GetX()) + "," +
                       Number(item->GetY()) + " " + Number(item->GetWidth()) + "x" + Number(item->GetHeight()) + " ";
    line += item->IsActive() ? 'a' : '-';
    line += item->IsDisabled() ? '-' : 'v';
    line += item->IsPassThrough() ? '-' : 'h';
    line += item->GetEnabled() ? '-' : 'd';
    std::string colours;
    std::string text;
    std::string image;
    if (auto* textItem = dynamic_cast<cText*>(item))
    {
        colours = Hex(textItem->GetStyle().colors.top) + "/" + Hex(textItem->GetStyle().colors.bottom);
        text = Bytes(textItem->GetText());
    }
    else if (auto* panel = dynamic_cast<ciImagePanel*>(item))
    {
        if (panel->GetImage() != nullptr)
            colours = Hex(panel->GetImage()->GetColor());
        image = TextureName(panel->GetImage());
    }
    else if (auto* button = dynamic_cast<cButton*>(item))
    {
        text = Bytes(button->GetText());
        image = TextureName(button->GetImage());
    }
    if (!colours.empty())
        line += " " + colours;
    if (!text.empty())
        line += " \"" + text + "\"";
    if (!image.empty())
        line += " " + image;
    return line;
}

inline void Walk(cInterfaceObject* item, const std::string& indent, std::vector<std::string>* lines)
{
    lines->push_back(indent + Line(item));
    const cSearchList& children = item->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        if (auto* child = dynamic_cast<cInterfaceObject*>(static_cast<cModule*>(children.GetAt(i))))
            Walk(child, indent + "  ", lines);
    }
}

} // namespace item_dump

// The lines of the item and its subtree.
inline std::vector<std::string> DumpItemTree(cInterfaceObject* item)
{
    std::vector<std::string> lines;
    if (item != nullptr)
        item_dump::Walk(item, "", &lines);
    return lines;
}
