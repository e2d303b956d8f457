// Drawing tests keep the frame they checked as a BMP picture in the build folder's "artefacts",
// named after the test, so that a person can look at what the probes saw.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The build folder's artefacts folder (the run data lies in <build>/run/Data).
inline std::filesystem::path ArtefactFolder()
{
    return std::filesystem::path(ZARN_RUN_DATA).parent_path().parent_path() / "artefacts";
}

// Writes rgba (width x height pixels of R, G, B, A bytes, top row first) as artefacts/<name>.bmp,
// where <name> is the running test's suite and name; false when the picture cannot be written.
inline bool SaveFrameArtefact(const unsigned char* rgba, int width, int height)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name() + ".bmp";
    std::error_code ignored;
    std::filesystem::create_directories(ArtefactFolder(), ignored);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
        return false;
    const bool saved = SDL_SaveBMP(surface, (ArtefactFolder() / name).string().c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}
