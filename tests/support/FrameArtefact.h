// Drawing tests keep the frame they check as a picture, so a person can look at what the engine
// draws: SaveFrameArtefact writes it with SDL_SaveBMP into "artefacts/" in the build folder (the
// folder that holds the tools), named after the test.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef ZARN_TOOLS_DIR
#error "drawing tests find the build folder through ZARN_TOOLS_DIR"
#endif

// The path the artefact of that name is written to.
inline std::string FrameArtefactPath(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(ZARN_TOOLS_DIR).parent_path() / "artefacts";
    std::filesystem::create_directories(folder);
    return (folder / (name + ".bmp")).string();
}

// rgba: width x height pixels of the bytes R, G, B, A, top row first. True when the file was written.
inline bool SaveFrameArtefact(const std::string& name, const std::vector<unsigned char>& rgba, int width, int height)
{
    // The surface only reads the pixels it is given.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba.data()), width, height,
                                                              32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
        return false;
    const bool saved = SDL_SaveBMP(surface, FrameArtefactPath(name).c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}
