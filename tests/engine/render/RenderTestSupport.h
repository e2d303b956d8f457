// A renderer on the recording graphics system, over a display whose usable area and window frames
// the test chooses: what the renderer asks of the device, and what it logs.
#pragma once

#include "engine/core/ModuleTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingSystem.h"
#include "platform/window/GameWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RecordingRendererTest : public testing::Test
{
protected:
    void SetUp() override
    {
        system = new platform::cRecordingSystem();
        platform::InstallGfxSystem(system);
        SetDisplay(1920, 1200, 1920, 1200);
        // The editor's window is never forgotten within a process; each test starts outside it.
        g_editorWnd = cEditorWindow();
    }

    void TearDown() override
    {
        delete renderer;
        platform::ClearTestDisplay();
        platform::InstallGfxSystem(nullptr);
        system->Release();
    }

    // The desktop's mode and the usable area (the frame defaults to none).
    void SetDisplay(int desktopWidth, int desktopHeight, int usableWidth, int usableHeight,
                    platform::WindowFrame frame = {})
    {
        platform::cGfxDisplayMode mode;
        mode.width = static_cast<unsigned>(desktopWidth);
        mode.height = static_cast<unsigned>(desktopHeight);
        mode.refreshRate = 60;
        mode.format = platform::PixelFormat::X8R8G8B8;
        system->SetDisplayMode(mode);
        platform::SetTestDisplay({0, 0, usableWidth, usableHeight}, frame);
    }

    // A renderer with its device; the device's calls so far are forgotten.
    void Open(int width, int height, bool windowed)
    {
        renderer = new cRenderer();
        renderer->Init();
        renderer->InitDevice("Moltara", width, height, windowed);
        if (Device() != nullptr)
            Device()->ClearCalls();
    }

    platform::cRecordingDevice* Device() const { return system->GetLastDevice(); }

    // The device's calls since the last time, as texts; forgets them.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls = Device()->GetCallTexts();
        Device()->ClearCalls();
        return calls;
    }

    // The texts logged by a module of that type (at that level, unless it is -1), oldest first.
    std::vector<std::string> LinesOf(const std::string& type, int level = -1)
    {
        std::vector<std::string> lines;
        for (const cLoggedLine& line : console.Lines())
        {
            if (line.sourceType == type && (level == -1 || line.level == level))
                lines.push_back(line.text);
        }
        return lines;
    }

    cConsoleCapture console;
    platform::cRecordingSystem* system = nullptr;
    cRenderer* renderer = nullptr;
};
