// A fresh folder for one test under the system's temporary folder, so tests running side by side
// never meet. It is removed with everything in it when the object ends; while entered it is also the
// working folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class cTempFolder
{
public:
    cTempFolder() = default;
    cTempFolder(const cTempFolder&) = delete;
    cTempFolder& operator=(const cTempFolder&) = delete;
    ~cTempFolder() { Remove(); }

    // Makes the folder, named `prefix` and six random characters; false when it cannot be made.
    bool Make(const char* prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
        if (::mkdtemp(&pattern[0]) == nullptr)
            return false;
        path = pattern;
        return true;
    }

    // Makes it the working folder until Remove.
    void Enter()
    {
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }

    // Goes back to the earlier working folder when entered, and deletes the folder.
    void Remove()
    {
        std::error_code ignored;
        if (!previousFolder.empty())
            std::filesystem::current_path(previousFolder, ignored);
        previousFolder.clear();
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
        path.clear();
    }

    const std::string& Path() const { return path; }

private:
    std::string path;
    std::filesystem::path previousFolder;
};
