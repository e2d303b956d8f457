// The game's configuration file and high scores: the writer of "config.zsc" in the user folder, the
// high-score tables of the challenge levels, the choice and the deletion of profiles, and the two game
// commands the file uses, "HighScore" and "LastProfile".
//
// The file is a script of application commands that the engine runs at start-up and on "reset":
// screen size, window mode, custom cursors, one "HighScore" line per place of every table, the two
// volumes and the profile last used. It is rewritten whole whenever a setting, a profile choice or a
// high score changes, and a rewrite that fails leaves the previous file as it was.
#include "game/Game.h"

#include "base/MemoryManager.h"
#include "engine/core/Command.h"
#include "engine/core/FileSystem.h"
#include "engine/core/SoundManager.h"
#include "engine/core/WinMain.h"
#include "game/HighScores.h"
#include "game/UserFiles.h"
#include "game/level/Level.h"
#include "game/players/Profile.h"
#include "platform/files/FileIo.h"
#include "platform/window/MessagePump.h"

namespace
{

const char LineEnd[] = "\r\n";
const char ConfigPath[] = "@TovinGames\\Moltara\\config.zsc";

void AppendLine(cString& text, const cString& line)
{
    text += line;
    text += LineEnd;
}

} // namespace

void cGame::OnConfigCommand(cCommand* command)
{
    if (command->GetId() == CommandHighScore)
    {
        AddHighScore(command->GetArg(0)->GetText(), command->GetArg(1)->GetText(), command->GetArg(2)->GetFloat());
        return;
    }
    // "LastProfile": a bare line (the default "null", no profile named) and a profile named in the
    // configuration whose file is gone are passed over without a word; a name that is no profile's is
    // refused before anything is looked up.
    const cString stem = command->GetArg(0)->GetText();
    if (stem == "null")
        return;
    if (!game::AcceptProfileStem(*this, "set", stem))
        return;
    const cString path = GetUserDataPath() + "/TovinGames/Moltara/" + stem + ".zsc";
    if (platform::GetFileInfo(path).Exists())
        SetProfile(0, stem);
}

float cGame::KeptSFXVolume() const
{
    return soundManager != nullptr && soundManager->HasDevice() ? soundManager->GetSFXVolume() : sfxVolume;
}

float cGame::KeptMusicVolume() const
{
    return soundManager != nullptr && soundManager->HasDevice() ? soundManager->GetMusicVolume() : musicVolume;
}

cString cGame::GetConfigText()
{
    cString text;
    AppendLine(text, "screensize " + cString(width, 0) + " " + cString(height, 0));
    AppendLine(text, windowed ? "fullscreen 0" : "fullscreen 1");
    AppendLine(text, customCursors ? "customcursors 1" : "customcursors 0");
    for (int t = 0; t < highScores.GetCount(); ++t)
    {
        const cHighScores* table = static_cast<const cHighScores*>(highScores.GetAt(t));
        for (int i = 0; i < cHighScores::Places; ++i)
        {
            AppendLine(text, "HighScore \"" + game::CleanName(table->GetName()) + "\" \"" +
                                 game::CleanName(table->names[i]) + "\" " + cString(table->scores[i], 1, 3));
        }
    }
    AppendLine(text, "SFXVolume " + cString(KeptSFXVolume(), 1, 2));
    AppendLine(text, "MusicVolume " + cString(KeptMusicVolume(), 1, 2));
    if (profiles[0] != nullptr)
        AppendLine(text, "LastProfile " + profiles[0]->GetFileStem());
    return text;
}

void cGame::WriteConfig()
{
    if (!game::WriteTextFile(ConfigPath, GetConfigText()))
        Log("Cannot save the configuration. The file could not be written; the previous one stays.", 2);

    cProfile* profile = profiles[0];
    if (profile == nullptr)
        return;
    profile->SetProperty("SFXVolume", KeptSFXVolume());
    profile->SetProperty("MusicVolume", KeptMusicVolume());
    profile->SetProperty("CustomCursors", customCursors ? 1.0f : 0.0f);
    profile->Save(profile->IsMissionInProgress());
}

int cGame::AddHighScore(const cString& levelName, const cString& playerName, float score)
{
    cHighScores* table = static_cast<cHighScores*>(highScores.Find(levelName));
    if (table == nullptr)
    {
        table = ZNEW cHighScores();
        table->SetName(levelName);
        highScores.Add(table);
    }
    const int place = table->PlaceOf(score);
    if (place < cHighScores::Places)
        table->Insert(place, playerName, score);
    return place;
}

int cGame::AddProfileHighScore(float score)
{
    if (level == nullptr || profiles[0] == nullptr)
        return cHighScores::Places;
    return AddHighScore(level->GetName(), profiles[0]->GetStringProperty("PlayerName"), score);
}

void cGame::SetProfile(int slot, const cString& stem)
{
    if (slot != 0 && slot != 1)
        return;
    if (!game::AcceptProfileStem(*this, "set", stem))
        return;
    Log("Setting profile" + cString(slot, 0) + " to '" + stem + "'.", 0);
    delete profiles[slot];
    cProfile* profile = ZNEW cProfile();
    profiles[slot] = profile;
    profile->Load(stem);

    if (slot == 0)
    {
        // The application keeps the player's volumes also while the sound manager has no device, so
        // a run without sound never writes them back as 0.
        sfxVolume = profile->GetProperty("SFXVolume");
        musicVolume = profile->GetProperty("MusicVolume");
        if (soundManager != nullptr)
        {
            soundManager->SetSFXVolume(sfxVolume);
            soundManager->SetMusicVolume(musicVolume);
        }
        ApplyCustomCursors(profile->GetProperty("CustomCursors") != 0.0f);
    }
    WriteConfig();
}

void cGame::DeleteProfile(const cString& stem)
{
    if (!game::AcceptProfileStem(*this, "delete", stem))
        return;
    const cString folder = GetUserDataPath() + "\\TovinGames\\Moltara\\";
    RemoveProfileFile(folder + stem + ".zsc", false);
    // Its saved mission goes with it, so that a later profile of the same stem never meets it.
    for (const char* half : {"_level", "_world"})
        RemoveProfileFile(folder + stem + half + ".zsc", true);
    if (auto* entry = static_cast<cProfile*>(profileList.Find(stem)))
    {
        profileList.Remove(entry);
        delete entry;
    }
    for (cProfile*& profile : profiles)
    {
        if (profile != nullptr && profile->GetFileStem() == stem)
        {
            delete profile;
            profile = nullptr;
        }
    }
    WriteConfig();
}

void cGame::RemoveProfileFile(const cString& path, bool mayBeMissing)
{
    const platform::FileStatus status = platform::RemoveFile(path);
    if (status == platform::FileStatus::Ok || (mayBeMissing && status == platform::FileStatus::NotFound))
        return;
    Log("Cannot delete the profile file '" + path + "'. The profile is dropped from the list all the same.", 2);
}

void cGame::ApplyCustomCursors(bool on)
{
    if (on == customCursors)
        return;
    customCursors = on;
    if (g_messagePump != nullptr)
        g_messagePump->SetSystemCursorVisible(!on);
}
