#include "engine/core/TextData.h"

#include "base/SearchList.h"
#include "engine/core/Module.h"

#include <cstring>

namespace
{

// The string that starts at i: its bytes up to the next zero byte or the end of the data.
int StringLength(const char* bytes, int i, int size)
{
    const void* end = std::memchr(bytes + i, '\0', size - i);
    return end != nullptr ? static_cast<int>(static_cast<const char*>(end) - (bytes + i)) : size - i;
}

} // namespace

void cTextData::ReadLanguageTexts(const char* bytes, int size, cSearchList& texts, const cModule& reporter)
{
    cString identifier;
    int i = 0;
    while (i < size)
    {
        if (bytes[i] == '\0')
        {
            ++i;
            continue;
        }
        const int length = StringLength(bytes, i, size);
        // Every string ends at a zero byte: the one behind it, or the one after the data.
        const char* string = bytes + i;
        i += length;
        if (identifier.StrLen() == 0)
        {
            identifier = string;
            continue;
        }
        if (texts.Find(identifier) != nullptr)
            reporter.Log("Cannot add text '" + identifier + "'. Identifier already exists.", 2);
        else
        {
            cTextData* text = ZNEW cTextData;
            text->SetText(string);
            texts.AddNamed(text, identifier);
        }
        identifier = "";
    }
}
