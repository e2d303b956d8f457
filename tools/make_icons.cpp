// make_icons <folder>: draws the game's desktop icon with the texture generator's kit (an ant on a
// meadow disc, as the bug buttons are drawn) and writes it as PNG files in the icon theme's layout:
// <folder>/<n>x<n>/apps/moltara.png for n = 48, 128 and 256. Drawn from code alone, so every build
// writes the same bytes.
#include "ScreenTextures.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using art::Picture;

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < count; ++i)
    {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBigEndian(out, Crc32(typed.data(), typed.size()));
}

// A zlib stream of stored (uncompressed) blocks: no compressor is needed, and an icon stays small.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw)
{
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t at = 0;
    do
    {
        const std::size_t count = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + count == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(count));
        out.push_back(static_cast<std::uint8_t>(count >> 8));
        out.push_back(static_cast<std::uint8_t>(~count));
        out.push_back(static_cast<std::uint8_t>(~count >> 8));
        out.insert(out.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + count));
        at += count;
    } while (at < raw.size());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : raw)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

// The picture as an 8-bit RGBA PNG file.
std::vector<std::uint8_t> Png(const Picture& picture)
{
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < picture.height; ++y)
    {
        raw.push_back(0); // no filter
        for (int x = 0; x < picture.width; ++x)
        {
            const art::Color& c = picture.At(x, y);
            for (double channel : {c.r, c.g, c.b, c.a})
                raw.push_back(static_cast<std::uint8_t>(art::Byte(channel)));
        }
    }
    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(picture.width));
    PutBigEndian(header, static_cast<std::uint32_t>(picture.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter set, no interlace
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", StoredZlib(raw));
    PutChunk(out, "IEND", {});
    return out;
}

Picture Icon(int size)
{
    Picture picture = art::Disc(size, size, art::Meadow, art::DarkAmber);
    art::DrawAnt(picture, art::Honey);
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_icons <folder>\n");
        return 2;
    }
    for (int size : {48, 128, 256})
    {
        const std::string folder = std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::vector<std::uint8_t> bytes = Png(Icon(size));
        const std::string path = folder + "/moltara.png";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
        {
            std::fprintf(stderr, "make_icons: cannot write '%s'\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
