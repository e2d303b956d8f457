// A player profile as the game stores it, for tests that start with profiles in the user folder:
// the fields a test cares about, written as the lines of a "profile?.zsc" script (CR LF line ends,
// the property lines in name order with ten decimals).
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct cProfileFixture
{
    std::string stem = "profile0";
    std::string playerName = "Player";
    bool missionInProgress = false;
    std::vector<std::string> completedLevels;
    std::vector<std::string> unlockedLevels = {"level_01", "multi_01"};
    std::vector<std::string> unlockedBugs = {"ant", "bee", "littlebeetle"};
    int medals[10] = {};
    // The number properties, the defaults of a new profile unless a test changes them.
    std::map<std::string, float> numbers = {
        {"CurrentWinsMulti", 0.0f}, {"CustomCursors", 1.0f}, {"MusicVolume", 0.8f},  {"PlayTime", 0.0f},
        {"SFXVolume", 1.0f},        {"TotalEssence", 0.0f},  {"TotalLosses", 0.0f}, {"TotalLossesMulti", 0.0f},
        {"TotalWins", 0.0f},        {"TotalWinsMulti", 0.0f}};

    // The file's path in the user folder, for cHeadlessGame::WriteFile.
    std::string UserPath() const { return "@" + stem + ".zsc"; }

    std::string Text() const
    {
        std::string text = std::string("MissionInProgress ") + (missionInProgress ? "1" : "0") + "\r\n";
        for (const std::string& level : completedLevels)
            text += "CompleteLevel \"" + level + "\"\r\n";
        for (const std::string& level : unlockedLevels)
            text += "UnlockLevel \"" + level + "\"\r\n";
        for (const std::string& bug : unlockedBugs)
            text += "UnlockBug \"" + bug + "\"\r\n";
        for (int i = 0; i < 10; ++i)
        {
            if (medals[i] != 0)
                text += "AddMedal " + std::to_string(i) + " " + std::to_string(medals[i]) + "\r\n";
        }
        // "PlayerName" sorts between "PlayTime" and "SFXVolume" in byte order.
        std::map<std::string, std::string> lines;
        for (const auto& [name, value] : numbers)
        {
            char number[64];
            std::snprintf(number, sizeof(number), "%.10f", static_cast<double>(value));
            lines[name] = "sp \"" + name + "\" " + number;
        }
        lines["PlayerName"] = "sp \"PlayerName\" \"" + playerName + "\"";
        for (const auto& [name, line] : lines)
            text += line + "\r\n";
        return text + "\r\n";
    }
};
