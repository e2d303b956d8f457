// The new-player screen: typing the name of a new profile and creating the profile from it. The name
// is kept as glyph bytes, the form in which the game's texts are drawn, and becomes the profile's
// "PlayerName"; the profile file is written at once under the lowest free stem.
#include "game/screens/MenuInterface.h"

#include "engine/core/Interpreter.h"
#include "engine/gui/Button.h"
#include "engine/gui/Text.h"
#include "game/Game.h"
#include "game/UserFiles.h"
#include "game/players/Profile.h"

namespace
{
constexpr int BackspaceCode = 8;
constexpr char SpaceGlyph = 32;
// A glyph of this number or more is three bytes: this lead byte, then 0x80 + (g >> 7), 0x80 + (g & 0x7F).
constexpr int WideGlyph = 255;
constexpr unsigned char WideLead = 0xFF;
constexpr int MaxStemNumber = 9;

// The number of glyphs in the name and the byte offset of the last one. A lead byte always takes the
// two bytes after it, whatever they hold, so the name is walked from its start.
int CountGlyphs(const cString& name, int* lastStart)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(static_cast<const char*>(name));
    const int length = name.StrLen();
    int count = 0;
    *lastStart = 0;
    for (int i = 0; i < length; i += bytes[i] == WideLead ? 3 : 1)
    {
        *lastStart = i;
        ++count;
    }
    return count;
}

// Double quotes would end the quoted name in the profile and configuration files, the number sign
// starts an inline text code, and control codes (Return and Tab arrive as characters) and glyphs
// below the space would break lines wherever the name is drawn. Three-byte glyphs are safe: every
// byte of them is 0x80 or more.
bool IsRefusedByte(int value)
{
    return value < 32 || value == '"' || value == '#' || value == '\'';
}

bool TakesCharacter(int code, int glyph)
{
    if (glyph == 0 || IsRefusedByte(code))
        return false;
    return glyph >= WideGlyph || !IsRefusedByte(glyph);
}

void AppendGlyph(cString& name, int glyph)
{
    if (glyph < WideGlyph)
    {
        name += static_cast<char>(glyph);
        return;
    }
    name += static_cast<char>(WideLead);
    name += static_cast<char>(0x80 + (glyph >> 7));
    name += static_cast<char>(0x80 + (glyph & 0x7F));
}

cString ProfileStem(int n)
{
    return "profile" + cString(n, 0);
}

bool HasProfileFile(int n)
{
    return game::FileExists("@TovinGames\\Moltara\\" + ProfileStem(n) + ".zsc");
}

// The lowest n for which no listed profile is "profile" + n. A file left behind by a profile that
// could not be deleted is passed over too, so that a new player never takes over another's record;
// the start-up finds single-digit stems only.
cString FreeProfileStem(const cSearchList& profiles)
{
    int n = 0;
    while (n < MaxStemNumber && (profiles.Find(ProfileStem(n)) != nullptr || HasProfileFile(n)))
        ++n;
    return ProfileStem(n);
}
} // namespace

void cMenuInterface::OnNameCharacter(int character)
{
    const int glyph = g_interpreter != nullptr ? g_interpreter->GetCharGlyph(character) : 0;
    char line[40];
    FormatBuffer(line, "%04X = %d", static_cast<unsigned int>(character), glyph);
    Log(line, 0);
    if (mode != mm_newplayer)
        return;
    if (character == BackspaceCode)
    {
        RemoveLastGlyph();
    }
    else if (TakesCharacter(character, glyph))
    {
        int lastStart = 0;
        if (CountGlyphs(newName, &lastStart) < MaxNameGlyphs)
            AppendGlyph(newName, glyph);
    }
    RecheckName();
}

void cMenuInterface::OnNameDeleteKey()
{
    if (mode != mm_newplayer)
        return;
    RemoveLastGlyph();
    RecheckName();
}

void cMenuInterface::OnNameReturnKey()
{
    if (mode == mm_newplayer && IsNameFree(false))
        CreateProfile();
}

void cMenuInterface::RemoveLastGlyph()
{
    if (newName.StrLen() == 0)
        return;
    int lastStart = 0;
    CountGlyphs(newName, &lastStart);
    newName = newName.Left(lastStart);
}

bool cMenuInterface::IsNameFree(bool warn)
{
    bool onlySpaces = true;
    for (const char* byte = newName; *byte != '\0'; ++byte)
        onlySpaces = onlySpaces && *byte == SpaceGlyph;
    if (onlySpaces)
        return false;
    bool free = true;
    for (int i = 0; i < profileButtonCount; ++i)
    {
        if (profileButtons[i] == nullptr || !(profileButtons[i]->GetText() == newName))
            continue;
        free = false;
        if (!warn)
            break;
        nameExistsText->SetActive(true);
        nameExistsText->FadeColors(0xCFFF8040u, 0xCFFF0000u, 0.5f);
    }
    return free;
}

void cMenuInterface::RecheckName()
{
    nameExistsText->FadeColors(0x00FF8040u, 0x00FF0000u, 0.5f);
    const bool valid = IsNameFree(true);
    if (createOkButton->GetEnabled() != valid)
    {
        createOkButton->SetEnabled(valid);
        createOkButton->Invalidate();
    }
}

void cMenuInterface::CreateProfile()
{
    cGame* game = cGame::GetGame();
    if (game == nullptr)
        return;
    if (game->GetProfileList().GetCount() >= cGame::MaxProfiles)
    {
        Log("Cannot create profile. The profile list is full.", 2);
        return;
    }
    const cString stem = FreeProfileStem(game->GetProfileList());
    auto* profile = ZNEW cProfile();
    profile->SetStringProperty("PlayerName", newName);
    // No file of the stem exists: the profile takes the default unlocks and is saved at once.
    if (!profile->Load(stem))
    {
        delete profile;
        return;
    }
    game->AddProfile(profile);
    RebuildProfileButtons();
    if (game->IsTwoPlayer())
    {
        game->SetProfile(1, stem);
        SetMode(mm_map);
        return;
    }
    game->SetProfile(0, stem);
    RebuildWelcomeLine();
    SetMode(mm_mainmenu);
}
