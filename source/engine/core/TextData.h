// One localised text: the list name is its identifier ("GUI_WAIT", "TOOLTIP_WAITRELOAD",
// "MEDAL_NAME_01"), the text its glyph bytes with their inline colour codes, stored as they are.
// The interpreter keeps these in a name-sorted list and answers look-ups by identifier.
#pragma once

#include "base/Sortable.h"
#include "base/String.h"

class cModule;
class cSearchList;

class cTextData : public cSearchable
{
public:
    const cString& GetText() const { return text; }
    void SetText(const char* newText) { text = newText; }

    // Files the texts of a language file's bytes (size bytes at bytes, followed by a zero byte) into
    // texts. The file is a sequence of strings each ended by a zero byte (the last may end at the end
    // of the data); empty strings are skipped; the others pair up in order as identifier and text, and
    // a final identifier without a text is dropped. An identifier that is already filed keeps its
    // first text: the newcomer is refused with a level-2 message on reporter.
    static void ReadLanguageTexts(const char* bytes, int size, cSearchList& texts, const cModule& reporter);

private:
    cString text;
};
