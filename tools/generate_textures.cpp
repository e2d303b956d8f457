// generate_textures <Data folder>: draws the sample textures of the game from code (the screens'
// pictures in ScreenTextures.h) and writes them as ".ztx" files into <Data folder>/Textures, and the
// brand logo as a JPEG into <Data folder>/../screenbranding/loading.jpg (the game reads it relative
// to its working folder, the folder that holds Data). The pictures depend on nothing but this file, so every build makes the same
// bytes; a file whose bytes are already those is left alone.
//
// A ".ztx" file is four little-endian int32 (texture width and height, picture width and height) and
// then the texels, rows top first, each B, G, R, A. Pictures are stored top row first.
#include "AssetFile.h"
#include "Picture.h"
#include "ScreenTextures.h"

#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using namespace art;

std::vector<unsigned char> TextureBytes(const Picture& picture)
{
    std::vector<unsigned char> bytes;
    for (int value : {picture.width, picture.height, picture.width, picture.height})
        asset::AppendInt32(bytes, value);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const Color& c = picture.At(x, y);
            bytes.push_back(Byte(c.b));
            bytes.push_back(Byte(c.g));
            bytes.push_back(Byte(c.r));
            bytes.push_back(Byte(c.a));
        }
    return bytes;
}

std::vector<unsigned char> JpegBytes(const Picture& picture, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(picture.width);
    info.image_height = JDIMENSION(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(picture.width) * 3);
    while (info.next_scanline < info.image_height)
    {
        const int y = int(info.next_scanline);
        for (int x = 0; x < picture.width; ++x)
        {
            const Color& c = picture.At(x, y);
            row[size_t(x) * 3] = Byte(c.r);
            row[size_t(x) * 3 + 1] = Byte(c.g);
            row[size_t(x) * 3 + 2] = Byte(c.b);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<unsigned char> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// Opaque white, for untextured looks that still go through a texture stage.
Picture White()
{
    return Picture(1, 1, {1, 1, 1, 1});
}

// Light and dark grey squares of 8 texels.
Picture Checker()
{
    Picture picture(64, 64, {});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            picture.At(x, y) = light ? Color{0.82, 0.82, 0.82, 1} : Color{0.35, 0.35, 0.35, 1};
        }
    return picture;
}

// A ground tile of grass that repeats seamlessly: patches of green over darker soil, with blades.
Picture Grass()
{
    const int size = 128;
    Picture picture(size, size, {});
    const Color soil = {0.24, 0.20, 0.10, 1};
    const Color dark = {0.18, 0.38, 0.10, 1};
    const Color light = {0.45, 0.66, 0.22, 1};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const double patches = ValueNoise(x, y, 32, size / 32, 1) * 0.6 + ValueNoise(x, y, 8, size / 8, 2) * 0.4;
            const double blades = ValueNoise(x, y * 0.25, 2, size / 2, 3); // streaks along y
            Color c = Mix(dark, light, Clamp01(patches * 1.2 - 0.1));
            c = Mix(c, light, Clamp01(blades - 0.55) * 1.5);
            c = Mix(soil, c, Clamp01(patches * 3 - 0.3));
            picture.At(x, y) = c;
        }
    return picture;
}

// The reflection on water, seen through a sphere map: a sky that pales towards the rim (the horizon),
// with a few soft clouds and a bright sun.
Picture WaterReflection()
{
    const int size = 128;
    Picture picture(size, size, {});
    const Color zenith = {0.20, 0.42, 0.78, 1};
    const Color horizon = {0.78, 0.88, 0.95, 1};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const double dx = (x + 0.5) / size * 2 - 1;
            const double dy = (y + 0.5) / size * 2 - 1;
            const double radius = std::sqrt(dx * dx + dy * dy);
            Color c = Mix(zenith, horizon, Clamp01(radius * radius));
            const double cloud = Clamp01((ValueNoise(x, y, 16, size / 16, 7) - 0.55) * 3);
            c = Mix(c, {1, 1, 1, 1}, cloud * 0.6);
            const double sx = dx + 0.35;
            const double sy = dy + 0.40;
            const double sun = std::exp(-(sx * sx + sy * sy) * 60);
            c = Mix(c, {1, 0.97, 0.85, 1}, sun);
            picture.At(x, y) = c;
        }
    return picture;
}

// The pointer: a ring around the spot the mouse points at (12, 20 on the 32 x 32 picture, where the
// interface places the mouse on the cursor image), with a dot in its middle. Held down, the ring
// closes in and brightens.
Picture Cursor(bool held)
{
    Picture picture(32, 32, {1, 1, 1, 0});
    const double cx = 12.5;
    const double cy = 20.5;
    const double radius = held ? 6.0 : 8.0;
    const Color outline = {0.10, 0.06, 0.0, 0.9};
    const Color ring = held ? Color{1.0, 0.92, 0.45, 1} : Color{0.95, 0.72, 0.15, 1};
    auto ringShape = [&](double width) {
        return [=](double x, double y) {
            const double d = std::abs(std::hypot(x - cx, y - cy) - radius);
            return Coverage(d - width / 2);
        };
    };
    picture.Paint(outline, ringShape(4.0));
    picture.Paint(ring, ringShape(2.0));
    picture.Paint(outline, [=](double x, double y) { return Coverage(std::hypot(x - cx, y - cy) - 2.2); });
    picture.Paint(ring, [=](double x, double y) { return Coverage(std::hypot(x - cx, y - cy) - 1.2); });
    return picture;
}

// The brand logo shown before the menu: a honeycomb emblem with a flower in it, on a dark amber
// ground that glows towards the middle.
Picture BrandLogo()
{
    const int width = 1024;
    const int height = 768;
    Picture picture(width, height, {});
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const double d = std::hypot((x - cx) / width, (y - cy) / height) * 2;
            picture.At(x, y) = Mix({0.42, 0.26, 0.06, 1}, {0.07, 0.04, 0.0, 1}, Clamp01(d));
        }

    // Hexagon of "radius" r (centre to corner) with flat top and bottom: the distance to its edge.
    auto hexagon = [](double hx, double hy, double r) {
        return [=](double x, double y) {
            const double px = std::abs(x - hx);
            const double py = std::abs(y - hy);
            const double edge = std::max(py, px * 0.8660254 + py * 0.5) - r * 0.8660254;
            return Coverage(edge);
        };
    };
    const double cell = 70;
    const Color honey = {0.96, 0.70, 0.18, 1};
    const Color comb = {0.55, 0.34, 0.06, 1};
    // The centre cell and its six neighbours.
    picture.Paint(comb, hexagon(cx, cy, cell * 1.08));
    picture.Paint(honey, hexagon(cx, cy, cell * 0.94));
    for (int i = 0; i < 6; ++i)
    {
        const double angle = 3.14159265358979 / 6 + i * 3.14159265358979 / 3;
        const double hx = cx + std::cos(angle) * cell * 1.8;
        const double hy = cy + std::sin(angle) * cell * 1.8;
        picture.Paint(comb, hexagon(hx, hy, cell * 1.08));
        picture.Paint(Mix(honey, comb, 0.35 + 0.08 * i), hexagon(hx, hy, cell * 0.94));
    }
    // A flower of six petals in the middle cell.
    const Color petal = {0.98, 0.95, 0.88, 1};
    for (int i = 0; i < 6; ++i)
    {
        const double angle = i * 3.14159265358979 / 3;
        const double px = cx + std::cos(angle) * 30;
        const double py = cy + std::sin(angle) * 30;
        picture.Paint(petal, [=](double x, double y) {
            // An ellipse along the petal's direction.
            const double u = (x - px) * std::cos(angle) + (y - py) * std::sin(angle);
            const double v = -(x - px) * std::sin(angle) + (y - py) * std::cos(angle);
            return Coverage((std::sqrt(u * u / (26.0 * 26.0) + v * v / (13.0 * 13.0)) - 1) * 13);
        });
    }
    picture.Paint({0.85, 0.45, 0.05, 1}, [=](double x, double y) { return Coverage(std::hypot(x - cx, y - cy) - 16); });
    return picture;
}

// Particle and glow pictures. They are white or nearly so where the game tints them (flows colour
// their particles, sprites their quads), and their alpha carries the shape.

const double Pi = 3.14159265358979;

// A soft round blob: alpha falls smoothly from the middle to nothing at the rim.
Picture Blob()
{
    const int size = 64;
    Picture picture(size, size, {1, 1, 1, 0});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const double r = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / (size / 2.0);
            const double falloff = Clamp01(1 - r);
            picture.At(x, y).a = falloff * falloff * (3 - 2 * falloff);
        }
    return picture;
}

// A glow: a bright core, a soft halo and four thin, faint rays along the axes. The interface spins
// it around its counters, next to their digits, and the flows draw their smoke with it: so the core
// keeps to the middle third, where the counters' icons lie, the halo and rays are too faint to wash
// out a digit they pass over, and a puff of smoke is a round cloud, not a star. Everything lies
// within three quarters of the half size: the margins stay clear, so that the quads drawing the glow
// can be trimmed to what shows. The faintest few levels of the halo and the rays' tails, which no one
// sees over a field or a panel, are cleared and the rest lowered to meet them: a faint puff of smoke
// is then trimmed to its visible cloud.
Picture GlowStar()
{
    const int size = 64;
    const double reach = 0.75;
    const double clearBelow = 6.0 / 255.0;
    Picture picture(size, size, {1, 1, 1, 0});
    const double c = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const double dx = (x + 0.5 - c) / c;
            const double dy = (y + 0.5 - c) / c;
            const double r = std::hypot(dx, dy);
            const double fade = Clamp01(1 - r / reach);
            const double core = std::exp(-r * r * 16);
            const double halo = 0.3 * std::exp(-r * r * 8) * Clamp01(fade * 4);
            const double rays = 0.25 * std::exp(-std::min(std::abs(dx), std::abs(dy)) * 70) * fade * fade;
            picture.At(x, y).a = Clamp01((Clamp01(core + halo + rays) - clearBelow) / (1 - clearBelow));
        }
    return picture;
}

// A mote of essence: a pale blue gem of four facets with a white heart, in a faint blue halo.
Picture Essence()
{
    const int size = 64;
    const double c = size / 2.0;
    Picture picture(size, size, {0.55, 0.75, 1.0, 0});
    picture.Paint({0.55, 0.75, 1.0, 0.5}, [=](double x, double y) {
        return std::exp(-std::pow(std::hypot(x - c, y - c) / (c * 0.7), 2) * 2);
    });
    const double gem = c * 0.7;
    // Two facets lit, two in shadow, split along the diagonals.
    for (int facet = 0; facet < 4; ++facet)
    {
        const Color shade = facet % 2 == 0 ? Color{0.70, 0.88, 1.0, 1} : Color{0.35, 0.55, 0.95, 1};
        picture.Paint(shade, [=](double x, double y) {
            const double u = x - c;
            const double v = y - c;
            const bool inFacet = (u >= 0) == (facet == 0 || facet == 3) && (v >= 0) == (facet >= 2);
            return inFacet ? Coverage(std::abs(u) + std::abs(v) - gem) : 0.0;
        });
    }
    picture.Paint({1, 1, 1, 1}, [=](double x, double y) { return Coverage(std::hypot(x - c, y - c) - gem * 0.3); });
    return picture;
}

// The coverage of a line from (ax, ay) to (bx, by) of the half width, for Paint.
auto Segment(double ax, double ay, double bx, double by, double halfWidth)
{
    return [=](double x, double y) {
        const double vx = bx - ax;
        const double vy = by - ay;
        const double t = Clamp01(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy));
        return Coverage(std::hypot(x - ax - vx * t, y - ay - vy * t) - halfWidth);
    };
}

// Dandelion seeds for the wind: a grid of 2 x 2 cells, each a seed with its stalk and a tuft of fine
// filaments, turned differently from cell to cell.
Picture Dandelion()
{
    const int cell = 64;
    Picture picture(cell * 2, cell * 2, {1, 1, 1, 0});
    const Color filament = {0.97, 0.97, 0.93, 0.85};
    const Color seed = {0.45, 0.35, 0.22, 1};
    for (int index = 0; index < 4; ++index)
    {
        const double ox = (index % 2) * cell;
        const double oy = (index / 2) * cell;
        const double turn = index * Pi / 5;
        const double ux = std::sin(turn);
        const double uy = -std::cos(turn);
        // The stalk runs from the seed at the bottom to the tuft's centre above it.
        const double tx = ox + cell / 2.0 + ux * 10;
        const double ty = oy + cell / 2.0 + uy * 10;
        const double sx = ox + cell / 2.0 - ux * 18;
        const double sy = oy + cell / 2.0 - uy * 18;
        picture.Paint(filament, Segment(sx, sy, tx, ty, 0.6));
        // Twelve filaments fanned over a little more than half a turn, away from the seed.
        const double away = std::atan2(uy, ux);
        for (int k = 0; k < 12; ++k)
        {
            const double angle = away - 0.55 * Pi + 1.1 * Pi * k / 11.0;
            picture.Paint(filament, Segment(tx, ty, tx + std::cos(angle) * 16, ty + std::sin(angle) * 16, 0.45));
        }
        picture.Paint(seed, [=](double x, double y) { return Coverage(std::hypot(x - sx, y - sy) - 2.5); });
    }
    return picture;
}

// Pieces of spider web for the strands a spider shoots: a grid of 2 x 2 cells, each a web of radial
// threads joined by rings, with a different number of threads and turn from cell to cell.
Picture SpiderWeb()
{
    const int cell = 64;
    Picture picture(cell * 2, cell * 2, {1, 1, 1, 0});
    const Color thread = {1, 1, 1, 0.8};
    for (int index = 0; index < 4; ++index)
    {
        const double cx = (index % 2) * cell + cell / 2.0;
        const double cy = (index / 2) * cell + cell / 2.0;
        const int spokes = 7 + index;
        const double turn = index * 0.4;
        auto spoke = [=](int k, double radius, double* x, double* y) {
            const double angle = turn + 2 * Pi * k / spokes;
            *x = cx + std::cos(angle) * radius;
            *y = cy + std::sin(angle) * radius;
        };
        for (int k = 0; k < spokes; ++k)
        {
            double x = 0, y = 0;
            spoke(k, 29, &x, &y);
            picture.Paint(thread, Segment(cx, cy, x, y, 0.5));
        }
        // Rings of straight pieces between neighbouring threads.
        for (double radius = 7; radius < 29; radius += 6)
            for (int k = 0; k < spokes; ++k)
            {
                double ax = 0, ay = 0, bx = 0, by = 0;
                spoke(k, radius, &ax, &ay);
                spoke(k + 1, radius, &bx, &by);
                picture.Paint(thread, Segment(ax, ay, bx, by, 0.4));
            }
    }
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: generate_textures <Data folder>\n");
        return 2;
    }
    fs::path data = fs::path(argv[1]).lexically_normal();
    if (!data.has_filename()) // a trailing separator
        data = data.parent_path();
    const fs::path textures = data / "Textures";
    struct Texture
    {
        const char* name;
        Picture (*draw)();
    };
    const Texture all[] = {
        {"white", White},
        {"checker", Checker},
        {"grass", Grass},
        {"water_reflection_01", WaterReflection},
        {"GUI/gizmos/cursor_v1_a", [] { return Cursor(false); }},
        {"GUI/gizmos/cursor_v1_b", [] { return Cursor(true); }},
        {"particles/blob_01", Blob},
        // The bugs' shadows name the blob under the capitalised folder, beside the interface's orbs.
        {"Particles/blob_01", Blob},
        {"GUI/gizmos/glow_star_01", GlowStar},
        {"particles/essence_01", Essence},
        {"particles/pe_dandelion", Dandelion},
        {"particles/pe_spiderweb", SpiderWeb},
    };
    bool written = true;
    for (const NamedPicture& screen : ScreenPictures())
        written = asset::WriteIfChanged(textures / (screen.name + ".ztx"), TextureBytes(screen.picture), "generate_textures") && written;
    for (const Texture& texture : all)
        written = asset::WriteIfChanged(textures / (std::string(texture.name) + ".ztx"), TextureBytes(texture.draw()), "generate_textures") && written;
    written = asset::WriteIfChanged(data.parent_path() / "screenbranding" / "loading.jpg", JpegBytes(BrandLogo(), 90), "generate_textures") && written;
    return written ? 0 : 1;
}
