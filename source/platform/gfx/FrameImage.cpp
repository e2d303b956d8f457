/*
 * Reads the back buffer into a temporary RGBA array and writes it out as a binary PPM, one packed
 * RGB row at a time.
 */
#include "platform/gfx/FrameImage.h"

#include "platform/gfx/GlDevice.h"

#include <cstdio>
#include <vector>

namespace platform {

bool WritePpmImage(const char* path, const unsigned char* rgba, int width, int height)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    std::vector<unsigned char> row(size_t(width) * 3);
    bool written = true;
    for (int y = 0; y < height && written; ++y) {
        // Widening y first keeps the whole product in size_t. At width 640, row 2 starts at byte
        // 5120.
        const unsigned char* source = rgba + size_t(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            row[x * 3 + 0] = source[x * 4 + 0];
            row[x * 3 + 1] = source[x * 4 + 1];
            row[x * 3 + 2] = source[x * 4 + 2];
        }
        written = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    // fclose comes first in the expression so that the file is closed even after a failed row. Its
    // result counts too, because buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

bool SaveBackBufferImage(const cGlDevice& device, const char* path)
{
    const int width = device.GetBackBufferWidth();
    const int height = device.GetBackBufferHeight();
    std::vector<unsigned char> rgba(size_t(width) * height * 4);
    device.ReadBackBuffer(rgba.data());
    return WritePpmImage(path, rgba.data(), width, height);
}

}  // namespace platform
