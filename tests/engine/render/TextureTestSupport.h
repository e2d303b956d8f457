// For the texture and material tests: a renderer with its device on the recording graphics system,
// run in a fresh temporary working folder holding "Data", with a file system; and JPEG files written
// from code through libjpeg's compressor.
#pragma once

#include "RenderTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

// Writes a baseline JPEG of the size with 3 (RGB) or 1 (grey) components; pixel(x, y, rgb) gives each
// pixel's components. Quality 95.
inline bool WriteTestJpeg(const std::string& path, int width, int height, int components,
                          const std::function<void(int, int, unsigned char*)>& pixel)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * components);
    while (info.next_scanline < info.image_height)
    {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x)
            pixel(x, y, &row[static_cast<std::size_t>(x) * components]);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return true;
}

// One texel of a locked 32-bit texture as its bytes B, G, R, A.
struct cTexel
{
    int b, g, r, a;
    bool operator==(const cTexel& other) const
    {
        return b == other.b && g == other.g && r == other.r && a == other.a;
    }
};

inline std::ostream& operator<<(std::ostream& out, const cTexel& texel)
{
    return out << "(B " << texel.b << ", G " << texel.g << ", R " << texel.r << ", A " << texel.a << ")";
}

class TextureTest : public RecordingRendererTest
{
protected:
    void SetUp() override
    {
        RecordingRendererTest::SetUp();
        previousFolder = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "zarn-texture-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::filesystem::create_directories(folder + "/Data/Textures");
        std::filesystem::current_path(folder);
        fileSystem = new cFileSystem();
        Open(800, 600, true);
        console.Clear();
    }

    void TearDown() override
    {
        RecordingRendererTest::TearDown();
        delete fileSystem;
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(folder);
    }

    // Writes a file below the working folder.
    void WriteFile(const std::string& path, const std::string& bytes)
    {
        const std::filesystem::path full = folder + "/" + path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
    }

    // A ".ztx" file's bytes: the header, then the texels given.
    static std::string TextureFile(int width, int height, int pictureWidth, int pictureHeight,
                                   const std::vector<std::uint8_t>& texels)
    {
        std::string bytes;
        for (int value : {width, height, pictureWidth, pictureHeight})
            for (int shift = 0; shift < 32; shift += 8)
                bytes += static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF);
        bytes.append(texels.begin(), texels.end());
        return bytes;
    }

    // Texel (x, y) of a 32-bit texture, read through a lock.
    static cTexel TexelAt(cTexture& texture, int x, int y)
    {
        cTextureImage* image = texture.Lock(true);
        if (image == nullptr)
            return {-1, -1, -1, -1};
        const std::uint8_t* texel = image->bits + y * image->pitch + x * 4;
        const cTexel result = {texel[0], texel[1], texel[2], texel[3]};
        texture.Unlock();
        return result;
    }

    // The texts of the lines logged at that level, oldest first, of any source; forgets every line.
    std::vector<std::string> TakeLines(int level = -1)
    {
        std::vector<std::string> texts;
        for (const cLoggedLine& line : console.Lines())
            if (level == -1 || line.level == level)
                texts.push_back(line.text);
        console.Clear();
        return texts;
    }

    std::string previousFolder;
    std::string folder;
    cFileSystem* fileSystem = nullptr;
};
