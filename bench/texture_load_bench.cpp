// Loading a 1024 x 1024 JPEG into a texture (decoding through the engine's reader, the device texture
// made and filled through a lock), against decoding the same file with libjpeg alone into an RGB
// buffer, in the same process. The ratio of the two is what the texture adds to the decoding.
#include "base/MemoryManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace
{

constexpr int kSize = 1024;

// A picture with detail everywhere, so that decoding does its usual work.
void WritePicture(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = kSize;
    info.image_height = kSize;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(kSize * 3);
    while (info.next_scanline < info.image_height)
    {
        const unsigned y = info.next_scanline;
        for (unsigned x = 0; x < kSize; ++x)
        {
            row[x * 3] = static_cast<unsigned char>(x ^ y);
            row[x * 3 + 1] = static_cast<unsigned char>((x * y) >> 4);
            row[x * 3 + 2] = static_cast<unsigned char>(x + 2 * y);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

struct cContext
{
    cRenderer* renderer = nullptr;
    std::string path;

    cContext()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ZARN_HEADLESS", "1", 0);
        path = (std::filesystem::temp_directory_path() / "zarn-texture-load-bench.jpg").string();
        WritePicture(path);
        renderer = new cRenderer();
        renderer->Init();
        renderer->InitDevice("Moltara", 320, 240, true);
    }
};

cContext& Context()
{
    static cContext context;
    return context;
}

// libjpeg alone: the file decoded row by row into an RGB buffer.
void BM_LibjpegDecodeOnly(benchmark::State& state)
{
    const cContext& context = Context();
    std::vector<unsigned char> picture(kSize * kSize * 3);
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(context.path.c_str(), "rb");
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW rows[1] = {picture.data() + info.output_scanline * info.output_width * 3};
            jpeg_read_scanlines(&info, rows, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        benchmark::DoNotOptimize(picture.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LoadJpegIntoTexture(benchmark::State& state)
{
    const cContext& context = Context();
    if (!context.renderer->IsDeviceReady())
    {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state)
    {
        cTexture texture;
        if (!texture.LoadJpeg(context.path.c_str(), "picture"))
        {
            state.SkipWithError("the picture did not load");
            return;
        }
        benchmark::DoNotOptimize(texture.GetD3DTexture());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_LibjpegDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJpegIntoTexture)->Unit(benchmark::kMillisecond);

} // namespace
