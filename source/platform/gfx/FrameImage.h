// Pictures of the back buffer for people to look at: a test that draws can leave what it drew as a PPM
// file beside its results.
#pragma once

namespace platform {

class cGlDevice;

// Writes RGBA bytes, top row first, as a binary PPM (alpha dropped). False when the file cannot be written.
bool WritePpmImage(const char* path, const unsigned char* rgba, int width, int height);

// Reads the device's back buffer and writes it with WritePpmImage.
bool SaveBackBufferImage(const cGlDevice& device, const char* path);

}  // namespace platform
