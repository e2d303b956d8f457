// For end-to-end tests on an X server of their own: what a window shows, read back from the X
// server as the bytes R, G, B, A (top row first), so a test can probe pixels of the game's real
// window and keep the frame as an artefact (FrameArtefact.h). Xlib's names stay in the source file,
// out of the tests' way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct cWindowFrame
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    bool Empty() const { return rgba.empty(); }
    // The R, G and B of the pixel; 0 outside the frame.
    const unsigned char* At(int x, int y) const
    {
        static const unsigned char none[4] = {};
        if (x < 0 || y < 0 || x >= width || y >= height)
            return none;
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// The window's area of the screen as the X server shows it (xdotool's decimal window id); empty when
// the display or the window cannot be read.
cWindowFrame ReadWindowFrame(const std::string& windowId);
