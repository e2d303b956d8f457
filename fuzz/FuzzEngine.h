// What the fuzz targets share: the engine's singletons set up once per fuzzing process, the way the
// game has them when its readers run, in a private temporary working folder.
//
//   cFuzzEngine& engine = cFuzzEngine::Get();      // console, file system, interpreter, root "App"
//   engine.WriteDataFile("Scripts/x.zsc", data, size); // the input as a file below Data/
//   engine.Renderer();                              // a renderer on the recording device, when needed
//
// The working folder holds "Data" and "User"; the user folder (ZARN_USER_DATA_PATH) lies in it too.
// Message boxes go to standard error only (ZARN_HEADLESS=1). Nothing is torn down: libFuzzer ends the
// process. A target that leaves state behind (modules, texts) keeps it for the next input, as the game
// keeps it for its next file; that is part of what is tried.
#pragma once

#include "engine/core/Console.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Interpreter.h"
#include "engine/core/Module.h"
#include "engine/render/Renderer.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/RecordingSystem.h"
#include "platform/window/GameWindow.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class cFuzzEngine
{
public:
    // The one set-up of the process, made on the first call.
    static cFuzzEngine& Get()
    {
        static cFuzzEngine* engine = new cFuzzEngine();
        return *engine;
    }

    // Writes the bytes as the file Data/<path> (folders made as needed), replacing an older one.
    void WriteDataFile(const std::string& path, const std::uint8_t* data, std::size_t size)
    {
        WriteFile(folder + "/Data/" + path, data, size);
    }

    // Writes the bytes as the file <path> below the working folder.
    void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            std::abort();
        if (size > 0 && std::fwrite(data, 1, size, file) != size)
            std::abort();
        std::fclose(file);
    }

    // A renderer with a windowed 800 x 600 device on the recording graphics system (no window, no
    // GL), made on the first call.
    cRenderer* Renderer()
    {
        if (renderer == nullptr)
        {
            platform::cRecordingSystem* system = new platform::cRecordingSystem();
            platform::InstallGfxSystem(system);
            platform::SetTestDisplay({0, 0, 1920, 1200}, {});
            renderer = new cRenderer();
            renderer->Init();
            renderer->InitDevice("Moltara", 800, 600, true);
        }
        return renderer;
    }

    cInterpreter* Interpreter() const { return interpreter; }
    cModule* Root() const { return root; }
    const std::string& Folder() const { return folder; }

private:
    cFuzzEngine()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zarn-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern;
        std::filesystem::create_directories(folder + "/Data");
        std::filesystem::create_directories(folder + "/User");
        std::filesystem::create_directories(folder + "/UserData");
        std::filesystem::current_path(folder);
        setenv("ZARN_HEADLESS", "1", 1);
        setenv("ZARN_USER_DATA_PATH", (folder + "/UserData").c_str(), 1);
        unsetenv("ZARN_LOG_STDERR");

        console = new cConsole();
        console->Init();
        g_console = console;
        fileSystem = new cFileSystem();
        interpreter = new cInterpreter();
        root = new cModule();
        root->SetName("App");
        interpreter->SetRootModule(root);
    }

    std::string folder;
    cConsole* console = nullptr;
    cFileSystem* fileSystem = nullptr;
    cInterpreter* interpreter = nullptr;
    cModule* root = nullptr;
    cRenderer* renderer = nullptr;
};
