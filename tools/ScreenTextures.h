// The pictures of the game's screens, drawn from code for the sample data: the menu's panels and
// buttons, the campaign map with its buttons and markers, the help pages, the medals, the in-game
// interface's bars and the icons, each under the name the screens ask for and at the size their
// layout expects. Panels have a shaded body inside a border, buttons a bevelled face in a frame, and
// icons and medals are simple figures in the game's honey, amber and meadow colours. Each kind of
// panel has a body colour of its own, so a panel can be told from the others by what it shows.
#pragma once

#include "Picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace art
{

struct NamedPicture
{
    std::string name;
    Picture picture;
};

const double ScreenPi = 3.14159265358979323846;

const Color Honey = {0.96, 0.70, 0.18, 1};
const Color Amber = {0.55, 0.34, 0.06, 1};
const Color DarkAmber = {0.19, 0.13, 0.0, 1};
const Color Meadow = {0.36, 0.58, 0.20, 1};
const Color Cream = {0.98, 0.95, 0.86, 1};
const Color Snow = {1, 1, 1, 1};
const Color Ink = {0.08, 0.05, 0.0, 1};

// The distance to the edge of a rounded rectangle (negative inside).
inline double RoundedBox(double x, double y, double x0, double y0, double x1, double y1, double radius)
{
    const double cx = (x0 + x1) / 2;
    const double cy = (y0 + y1) / 2;
    const double hx = (x1 - x0) / 2 - radius;
    const double hy = (y1 - y0) / 2 - radius;
    const double dx = std::max(std::fabs(x - cx) - hx, 0.0);
    const double dy = std::max(std::fabs(y - cy) - hy, 0.0);
    const double inside = std::min(std::max(std::fabs(x - cx) - hx, std::fabs(y - cy) - hy), 0.0);
    return std::hypot(dx, dy) + inside - radius;
}

// The distance to a segment of the given thickness (negative inside).
inline double Segment(double x, double y, double ax, double ay, double bx, double by, double thickness)
{
    const double vx = bx - ax;
    const double vy = by - ay;
    const double t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(x - ax - vx * t, y - ay - vy * t) - thickness / 2;
}

// The distance to the edge of the triangle a, b, c given clockwise on the screen (negative inside).
inline double Triangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy)
{
    auto edge = [=](double px, double py, double qx, double qy) {
        const double length = std::hypot(qx - px, qy - py);
        return ((x - px) * (qy - py) - (y - py) * (qx - px)) / length;
    };
    return std::max(std::max(edge(ax, ay, bx, by), edge(bx, by, cx, cy)), edge(cx, cy, ax, ay));
}

// A panel: a body shaded from light at the top to dark at the bottom inside a border of `rim`, with
// rounded corners, at the alpha of `body`, on a transparent ground; `margin` texels of that ground
// stay clear around it.
inline Picture Panel(int width, int height, const Color& body, const Color& rim, int margin = 0)
{
    Picture picture(width, height, {body.r, body.g, body.b, 0});
    const double x0 = margin;
    const double y0 = margin;
    const double x1 = width - margin;
    const double y1 = height - margin;
    const double radius = std::min(x1 - x0, y1 - y0) * 0.08;
    const double border = std::max(2.0, std::min(x1 - x0, y1 - y0) * 0.025);
    auto inner = [=](double x, double y) {
        return Coverage(RoundedBox(x, y, x0 + border, y0 + border, x1 - border, y1 - border, radius - border / 2));
    };
    // The rim only around the body, so that a see-through body shows what lies beneath it.
    picture.Paint(rim, [=](double x, double y) {
        return std::min(Coverage(RoundedBox(x, y, x0, y0, x1, y1, radius)), 1 - inner(x, y));
    });
    for (int y = 0; y < height; ++y)
    {
        const double t = double(y) / height;
        Color shade = Mix(Mix(body, Cream, 0.25), Mix(body, Ink, 0.35), t);
        shade.a = body.a;
        picture.PaintIn(shade, 0, y, width, y + 1, inner);
    }
    return picture;
}

// A button: a face with a lighter upper bevel, in a rim of `rim` inside a dark frame. Idle buttons
// are drawn half-bright: a dark face lets the light captions of most buttons stand out, a light one
// the dark captions of the main menu's large buttons.
inline Picture Button(int width, int height, const Color& rim, bool darkFace = true)
{
    Picture picture(width, height, {rim.r, rim.g, rim.b, 0});
    const double radius = std::min(width, height) * 0.3;
    const double frame = std::max(2.0, std::min(width, height) * 0.05);
    const Color face = darkFace ? Mix(rim, Ink, 0.92) : Mix(rim, Cream, 0.45);
    picture.Paint(Ink, [=](double x, double y) { return Coverage(RoundedBox(x, y, 0, 0, width, height, radius)); });
    picture.Paint(rim, [=](double x, double y) {
        return Coverage(RoundedBox(x, y, frame, frame, width - frame, height - frame, radius - frame));
    });
    const double inner = frame * 2;
    picture.Paint(Mix(face, rim, 0.3), [=](double x, double y) {
        return Coverage(RoundedBox(x, y, inner, inner, width - inner, height - inner, std::max(1.0, radius - inner)));
    });
    const double bevel = std::max(2.0, height * 0.08);
    picture.Paint(face, [=](double x, double y) {
        return Coverage(RoundedBox(x, y, inner, inner + bevel, width - inner, height - inner,
                                   std::max(1.0, radius - inner)));
    });
    return picture;
}

// A round token of the diameter given, with a rim.
inline Picture Disc(int width, int height, const Color& face, const Color& rim)
{
    Picture picture(width, height, {face.r, face.g, face.b, 0});
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    const double r = std::min(width, height) / 2.0 - 1;
    picture.Paint(rim, [=](double x, double y) { return Coverage(std::hypot(x - cx, y - cy) - r); });
    picture.Paint(face, [=](double x, double y) { return Coverage(std::hypot(x - cx, y - cy) - r * 0.84); });
    picture.Paint(Mix(face, Cream, 0.35), [=](double x, double y) {
        return Coverage(std::hypot(x - cx + r * 0.25, y - cy + r * 0.3) - r * 0.3) * 0.6;
    });
    return picture;
}

// Decimal digits in a 3 x 5 block font, each block `scale` texels, centred on (cx, cy).
inline void Number(Picture& picture, int number, double cx, double cy, double scale, const Color& color)
{
    static const char* const glyphs[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                           "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                           "111101111101111", "111101111001111"};
    const std::string digits = std::to_string(number);
    const double advance = 4 * scale;
    const double left = cx - (digits.size() * advance - scale) / 2;
    const double top = cy - 2.5 * scale;
    for (std::size_t d = 0; d < digits.size(); ++d)
    {
        const char* glyph = glyphs[digits[d] - '0'];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
            {
                if (glyph[row * 3 + col] != '1')
                    continue;
                const int x0 = int(std::lround(left + d * advance + col * scale));
                const int y0 = int(std::lround(top + row * scale));
                const int x1 = int(std::lround(left + d * advance + (col + 1) * scale));
                const int y1 = int(std::lround(top + (row + 1) * scale));
                picture.PaintIn(color, x0, y0, x1, y1, [](double, double) { return 1.0; });
            }
    }
}

// The figure of medal 1 to 10 on its coin around (cx, cy), radius about 24, for what it is awarded
// for: nectar gathered, gatherers, a victory, battles, air battles, bombings, wins in a row, a
// veteran, strikes without a battle and strikes on one start.
inline void MedalFigure(Picture& picture, int medal, double cx, double cy, const Color& ink);

// A medal: a coin of the tier's metal on two ribbon bands, the figure of what it is awarded for in
// its middle. The metals are light, so that the page's tints (earned ones brighter) stay apart, and
// the bottom rows are left clear for the count the page writes under the medal.
inline Picture Medal(const Color& metal, int number)
{
    const int size = 128;
    Picture picture(size, size, {metal.r, metal.g, metal.b, 0});
    const Color ribbon = {0.78, 0.16, 0.12, 1};
    picture.Paint(ribbon, [](double x, double y) { return Coverage(Segment(x, y, 42, 0, 56, 40, 20)); });
    picture.Paint(Mix(ribbon, Ink, 0.3), [](double x, double y) { return Coverage(Segment(x, y, 86, 0, 72, 40, 20)); });
    const double cx = 64;
    const double cy = 64;
    picture.Paint(Mix(metal, Ink, 0.35), [=](double x, double y) { return Coverage(std::hypot(x - cx, y - cy) - 42); });
    picture.Paint(metal, [=](double x, double y) { return Coverage(std::hypot(x - cx, y - cy) - 37); });
    picture.Paint(Mix(metal, Cream, 0.6), [=](double x, double y) {
        return Coverage(std::fabs(std::hypot(x - cx, y - cy) - 33) - 1.2);
    });
    MedalFigure(picture, number, cx, cy, Mix(metal, Ink, 0.7));
    return picture;
}

// A five-pointed star of outer radius r around (cx, cy): the distance to its edge, roughly.
inline double Star(double x, double y, double cx, double cy, double r)
{
    const double angle = std::atan2(y - cy, x - cx) + ScreenPi / 2;
    const double sector = std::fmod(angle + 20 * ScreenPi, 2 * ScreenPi / 5) - ScreenPi / 5;
    const double reach = r * (0.45 + 0.55 * std::fabs(sector) / (ScreenPi / 5));
    return std::hypot(x - cx, y - cy) - (r * 1.45 - reach);
}

inline void MedalFigure(Picture& picture, int medal, double cx, double cy, const Color& ink)
{
    auto line = [&](double ax, double ay, double bx, double by, double width) {
        picture.Paint(ink, [=](double x, double y) { return Coverage(Segment(x, y, cx + ax, cy + ay, cx + bx, cy + by, width)); });
    };
    auto dot = [&](double px, double py, double r) {
        picture.Paint(ink, [=](double x, double y) { return Coverage(std::hypot(x - cx - px, y - cy - py) - r); });
    };
    auto ring = [&](double r, double width) {
        picture.Paint(ink, [=](double x, double y) { return Coverage(std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2); });
    };
    switch (medal)
    {
    case 1: // a drop of nectar
        picture.Paint(ink, [=](double x, double y) {
            const double round = std::hypot(x - cx, y - cy - 6) - 13;
            const double tip = Triangle(x, y, cx, cy - 22, cx + 12, cy, cx - 12, cy);
            return Coverage(std::min(round, tip));
        });
        break;
    case 2: // gatherers in a row
        for (int i = -1; i <= 1; ++i)
        {
            dot(i * 15, -4, 5);
            dot(i * 15, 8, 6.5);
        }
        break;
    case 3: // a crown of victory
        picture.Paint(ink, [=](double x, double y) {
            const double band = RoundedBox(x, y, cx - 20, cy + 4, cx + 20, cy + 14, 1);
            const double left = Triangle(x, y, cx - 20, cy + 6, cx - 20, cy - 16, cx - 4, cy + 6);
            const double middle = Triangle(x, y, cx - 10, cy + 6, cx, cy - 20, cx + 10, cy + 6);
            const double right = Triangle(x, y, cx + 4, cy + 6, cx + 20, cy - 16, cx + 20, cy + 6);
            return Coverage(std::min(std::min(band, left), std::min(middle, right)));
        });
        break;
    case 4: // crossed blades
        line(-18, -18, 18, 18, 6);
        line(18, -18, -18, 18, 6);
        break;
    case 5: // wings
        picture.Paint(ink, [=](double x, double y) { return Coverage(Triangle(x, y, cx, cy + 4, cx + 24, cy - 14, cx + 18, cy + 10)); });
        picture.Paint(ink, [=](double x, double y) { return Coverage(Triangle(x, y, cx, cy + 4, cx - 18, cy + 10, cx - 24, cy - 14)); });
        dot(0, 2, 4);
        break;
    case 6: // a falling bomb
        dot(0, 5, 13);
        line(0, -8, 8, -20, 4);
        break;
    case 7: // three chevrons, one after the other
        for (int i = -1; i <= 1; ++i)
        {
            line(-14, i * 11 + 5, 0, i * 11 - 5, 5);
            line(0, i * 11 - 5, 14, i * 11 + 5, 5);
        }
        break;
    case 8: // the veteran's star
        picture.Paint(ink, [=](double x, double y) { return Coverage(Star(x, y, cx, cy, 19)); });
        break;
    case 9: // a shield, untouched
        picture.Paint(ink, [=](double x, double y) {
            const double top = RoundedBox(x, y, cx - 16, cy - 18, cx + 16, cy + 2, 3);
            const double point = Triangle(x, y, cx - 16, cy, cx + 16, cy, cx, cy + 20);
            return Coverage(std::min(top, point));
        });
        break;
    default: // a target struck: rings round a dot
        ring(18, 4);
        ring(9, 4);
        dot(0, 0, 3.5);
        break;
    }
}

// A soft glow: colour fading out from the middle, for additive drawing.
inline Picture Glow(int size, const Color& color)
{
    Picture picture(size, size, {color.r, color.g, color.b, 0});
    const double c = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
            picture.At(x, y).a = Clamp01(1 - d) * Clamp01(1 - d);
        }
    return picture;
}

// An icon on a transparent ground: a glowing orb (essence), a drop (nectar) or a little ant.
inline Picture Orb(int size, const Color& color)
{
    Picture picture = Glow(size, color);
    const double c = size / 2.0;
    picture.Paint(color, [=](double x, double y) { return Coverage(std::hypot(x - c, y - c) - size * 0.3); });
    picture.Paint(Mix(color, Cream, 0.6), [=](double x, double y) {
        return Coverage(std::hypot(x - c + size * 0.1, y - c + size * 0.1) - size * 0.1);
    });
    return picture;
}

inline Picture Drop(int size, const Color& color)
{
    Picture picture(size, size, {color.r, color.g, color.b, 0});
    const double c = size / 2.0;
    picture.Paint(Mix(color, Ink, 0.4), [=](double x, double y) {
        const double round = std::hypot(x - c, y - c * 1.15) - size * 0.32;
        const double tip = Triangle(x, y, c, size * 0.06, c + size * 0.3, c * 1.1, c - size * 0.3, c * 1.1);
        return Coverage(std::min(round, tip));
    });
    picture.Paint(color, [=](double x, double y) { return Coverage(std::hypot(x - c, y - c * 1.15) - size * 0.26); });
    return picture;
}

// A little ant seen from above, body of the colour given, in the middle of the picture.
inline void DrawAnt(Picture& picture, const Color& body)
{
    const double size = std::min(picture.width, picture.height);
    const double cx = picture.width / 2.0;
    const double cy = picture.height / 2.0;
    for (int side : {-1, 1})
        for (int pair = -1; pair <= 1; ++pair)
            picture.Paint(Ink, [=](double x, double y) {
                return Coverage(Segment(x, y, cx, cy + pair * size * 0.08, cx + side * size * 0.4,
                                        cy + pair * size * 0.2, size * 0.04));
            });
    const double parts[3][2] = {{-0.26, 0.12}, {0.0, 0.1}, {0.28, 0.17}};
    for (const auto& part : parts)
        picture.Paint(body, [=](double x, double y) {
            return Coverage(std::hypot(x - cx, y - cy - part[0] * size) - part[1] * size);
        });
}

inline Picture AntIcon(int size)
{
    Picture picture(size, size, {Ink.r, Ink.g, Ink.b, 0});
    DrawAnt(picture, Amber);
    return picture;
}

// A bug kind's button picture: the bug on a disc of the kind's colour.
inline Picture BugButton(const Color& ground, const Color& body)
{
    Picture picture = Disc(128, 128, ground, DarkAmber);
    DrawAnt(picture, body);
    return picture;
}

// A map marker on a map button's ground: the mission's kind as a figure on a disc.
inline Picture MapButton(const std::string& kind)
{
    const int w = 102;
    const int h = 103;
    const bool empty = kind == "empty";
    Picture picture = Disc(w, h, empty ? Color{0.55, 0.55, 0.5, 1} : Honey, DarkAmber);
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const Color mark = Ink;
    auto line = [&](double ax, double ay, double bx, double by) {
        picture.Paint(mark, [=](double x, double y) { return Coverage(Segment(x, y, ax, ay, bx, by, 7)); });
    };
    if (kind == "battle")
    {
        line(cx - 26, cy - 26, cx + 26, cy + 26);
        line(cx + 26, cy - 26, cx - 26, cy + 26);
    }
    else if (kind == "defense")
    {
        line(cx - 24, cy - 26, cx + 24, cy - 26);
        line(cx - 24, cy - 26, cx, cy + 30);
        line(cx + 24, cy - 26, cx, cy + 30);
    }
    else if (kind == "rescue")
    {
        line(cx, cy - 28, cx, cy + 28);
        line(cx - 28, cy, cx + 28, cy);
    }
    else if (kind == "gather")
    {
        for (int i = 0; i < 6; ++i)
        {
            const double a = i * ScreenPi / 3;
            line(cx + std::cos(a) * 14, cy + std::sin(a) * 14, cx + std::cos(a) * 30, cy + std::sin(a) * 30);
        }
    }
    else if (kind == "random")
    {
        for (int i = -1; i <= 1; ++i)
            picture.Paint(mark, [=](double x, double y) { return Coverage(std::hypot(x - cx - i * 22, y - cy + i * 22) - 7); });
    }
    else if (kind == "challenge")
        picture.Paint(mark, [=](double x, double y) { return Coverage(std::fabs(Star(x, y, cx, cy, 34)) - 3.5); });
    return picture;
}

// The campaign map: a meadow with a winding stream, sandy lanes and flowers, inside a dark frame.
// The low-resolution picture has the same size, drawn in blocks of two texels. A band along the top
// is left clear: at rest the map is 1200 units high and slides sideways with the mouse, so its top
// 136 rows lie under the map's hint and its Menu and Status corner buttons (down to y 152), which
// the map is drawn over.
inline Picture Map(bool lowres)
{
    const int clearRows = 136;
    const int width = 1821;
    const int height = 1024;
    const int block = lowres ? 2 : 1;
    Picture picture(width, height, {});
    const Color grassLight = {0.48, 0.70, 0.26, 1};
    const Color grassDark = {0.24, 0.46, 0.14, 1};
    const Color water = {0.25, 0.50, 0.78, 1};
    const Color sand = {0.80, 0.70, 0.45, 1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int bx = x / block * block;
            const int by = y / block * block;
            const double patches = ValueNoise(bx, by, 96, 64, 11) * 0.7 + ValueNoise(bx, by, 24, 256, 12) * 0.3;
            Color c = Mix(grassDark, grassLight, patches);
            const double stream = std::fabs(by - (height * 0.55 + 120 * std::sin(bx / 260.0)));
            c = Mix(c, water, Clamp01((26 - stream) / 4));
            const double lane = std::fabs(by - (height * 0.3 + 90 * std::sin(bx / 180.0 + 1.3)));
            c = Mix(c, sand, Clamp01((12 - lane) / 3) * 0.85);
            const double edge = std::min(std::min(bx, width - 1 - bx), std::min(by - clearRows, height - 1 - by));
            c = Mix(c, DarkAmber, Clamp01((14 - edge) / 2));
            c.a = Clamp01((by - clearRows + 1) / 2.0);
            picture.At(x, y) = c;
        }
    const Color petals[3] = {{0.95, 0.35, 0.45, 1}, {0.98, 0.92, 0.40, 1}, {0.92, 0.92, 0.98, 1}};
    for (int i = 0; i < 60; ++i)
    {
        const double fx = 60 + Hash(i, 1, 1000, 21) * (width - 120);
        const double fy = clearRows + 40 + Hash(i, 2, 1000, 21) * (height - clearRows - 100);
        const double r = 7 + Hash(i, 3, 1000, 21) * 8;
        const Color petal = petals[i % 3];
        picture.PaintIn(petal, int(fx - 2 * r), int(fy - 2 * r), int(fx + 2 * r) + 1, int(fy + 2 * r) + 1,
                        [=](double x, double y) {
                            const double a = std::atan2(y - fy, x - fx);
                            return Coverage(std::hypot(x - fx, y - fy) - r * (1.2 + 0.5 * std::cos(5 * a)));
                        });
        picture.PaintIn(Honey, int(fx - r), int(fy - r), int(fx + r) + 1, int(fy + r) + 1,
                        [=](double x, double y) { return Coverage(std::hypot(x - fx, y - fy) - r * 0.45); });
    }
    return picture;
}

// A help page: a cream sheet with its number in the corner and lines standing for its text.
inline Picture HelpPage(int number)
{
    Picture picture = Panel(728, 360, Cream, Amber);
    Number(picture, number, 60, 60, 9, Amber);
    for (int line = 0; line < 6; ++line)
    {
        const double y = 130 + line * 34;
        const double end = line == 5 ? 420 : 660;
        picture.Paint(Mix(Cream, Ink, 0.35), [=](double x, double py) { return Coverage(Segment(x, py, 60, y, end, y, 8)); });
    }
    return picture;
}

// The game's emblem: a honeycomb cell with a flower, on a transparent ground.
inline Picture Emblem(int size)
{
    Picture picture(size, size, {Honey.r, Honey.g, Honey.b, 0});
    const double c = size / 2.0;
    auto hexagon = [=](double r) {
        return [=](double x, double y) {
            const double px = std::fabs(x - c);
            const double py = std::fabs(y - c);
            return Coverage(std::max(py, px * 0.8660254 + py * 0.5) - r * 0.8660254);
        };
    };
    picture.Paint(Amber, hexagon(size * 0.46));
    picture.Paint(Honey, hexagon(size * 0.4));
    for (int i = 0; i < 6; ++i)
    {
        const double a = i * ScreenPi / 3;
        const double px = c + std::cos(a) * size * 0.14;
        const double py = c + std::sin(a) * size * 0.14;
        picture.Paint(Cream, [=](double x, double y) { return Coverage(std::hypot(x - px, y - py) - size * 0.08); });
    }
    return picture;
}

// A main-menu decoration: a small honeycomb cell with a flower between two smaller cells, all in a
// band across the middle of the picture, so the captions of the buttons it lies over (above and
// below that band) stay readable.
inline Picture Decoration(int size)
{
    Picture picture(size, size, {Honey.r, Honey.g, Honey.b, 0});
    const double c = size / 2.0;
    auto hexagon = [=](double hx, double r) {
        return [=](double x, double y) {
            const double px = std::fabs(x - hx);
            const double py = std::fabs(y - c);
            return Coverage(std::max(py, px * 0.8660254 + py * 0.5) - r * 0.8660254);
        };
    };
    for (int side : {-1, 1})
    {
        const double hx = c + side * size * 0.36;
        picture.Paint(Amber, hexagon(hx, size * 0.09));
        picture.Paint(Mix(Honey, Cream, 0.3), hexagon(hx, size * 0.065));
    }
    picture.Paint(Amber, hexagon(c, size * 0.2));
    picture.Paint(Honey, hexagon(c, size * 0.17));
    for (int i = 0; i < 6; ++i)
    {
        const double a = i * ScreenPi / 3;
        const double px = c + std::cos(a) * size * 0.06;
        const double py = c + std::sin(a) * size * 0.06;
        picture.Paint(Cream, [=](double x, double y) { return Coverage(std::hypot(x - px, y - py) - size * 0.035); });
    }
    return picture;
}

// The title banner: a dark amber band with honeycomb cells at both ends and stripes for the name.
// A clear margin around it keeps the banner parked just below the screen from showing a row of its
// rim along the screen's bottom edge.
inline Picture TitleBanner()
{
    Picture picture = Panel(1024, 256, DarkAmber, Honey, 4);
    for (int side : {0, 1})
    {
        const double cx = side == 0 ? 128 : 896;
        picture.Paint(Honey, [=](double x, double y) {
            const double px = std::fabs(x - cx);
            const double py = std::fabs(y - 128);
            return Coverage(std::max(py, px * 0.8660254 + py * 0.5) - 80 * 0.8660254);
        });
    }
    for (int stripe = 0; stripe < 2; ++stripe)
    {
        const double y = 70 + stripe * 116;
        picture.Paint(Honey, [=](double x, double py) { return Coverage(Segment(x, py, 250, y, 774, y, 14)); });
    }
    return picture;
}

// A check box, empty or with a check mark.
inline Picture CheckBox(bool checked)
{
    Picture picture = Panel(64, 64, Cream, Ink);
    if (checked)
    {
        picture.Paint(Meadow, [](double x, double y) { return Coverage(Segment(x, y, 14, 32, 28, 48, 9)); });
        picture.Paint(Meadow, [](double x, double y) { return Coverage(Segment(x, y, 28, 48, 52, 14, 9)); });
    }
    return picture;
}

// A red disc with a white cross: delete.
inline Picture DeleteButton()
{
    Picture picture = Disc(48, 48, {0.78, 0.16, 0.10, 1}, Ink);
    picture.Paint(Cream, [](double x, double y) { return Coverage(Segment(x, y, 14, 14, 34, 34, 6)); });
    picture.Paint(Cream, [](double x, double y) { return Coverage(Segment(x, y, 34, 14, 14, 34, 6)); });
    return picture;
}

// A warning triangle with an exclamation mark, white inside a dark rim: the map and the bugs tint
// it (orange for a mission, light blue for a challenge), so its face takes their colour as it is.
inline Picture Warning()
{
    const int size = 144;
    Picture picture(size, size, {Snow.r, Snow.g, Snow.b, 0});
    picture.Paint(Ink, [](double x, double y) { return Coverage(Triangle(x, y, 72, 10, 134, 130, 10, 130)); });
    picture.Paint(Snow, [](double x, double y) { return Coverage(Triangle(x, y, 72, 10, 134, 130, 10, 130) + 9); });
    picture.Paint(Ink, [](double x, double y) { return Coverage(Segment(x, y, 72, 46, 72, 84, 12)); });
    picture.Paint(Ink, [](double x, double y) { return Coverage(std::hypot(x - 72, y - 108) - 7); });
    return picture;
}

// A ring: the frame of a bug button, the mark of a completed mission.
inline Picture Ring(int width, int height, const Color& color)
{
    Picture picture(width, height, {color.r, color.g, color.b, 0});
    const double c = std::min(width, height) / 2.0;
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    picture.Paint(Ink, [=](double x, double y) { return Coverage(std::fabs(std::hypot(x - cx, y - cy) - c * 0.86) - c * 0.12); });
    picture.Paint(color, [=](double x, double y) { return Coverage(std::fabs(std::hypot(x - cx, y - cy) - c * 0.86) - c * 0.07); });
    return picture;
}

// The arrow over a hive start, pointing down at it: a white rim that the sprite tints in the look of
// the start, round a dark body, over which the start's keyboard letter stands out in a two-player
// game.
inline Picture StartArrow()
{
    const int size = 64;
    Picture picture(size, size, {Snow.r, Snow.g, Snow.b, 0});
    picture.Paint(Ink, [](double x, double y) { return Coverage(Triangle(x, y, 32, 60, 4, 26, 60, 26)); });
    picture.Paint(Ink, [](double x, double y) { return Coverage(Segment(x, y, 32, 4, 32, 30, 12)); });
    picture.Paint(Snow, [](double x, double y) { return Coverage(Triangle(x, y, 32, 60, 4, 26, 60, 26) + 2); });
    picture.Paint(Snow, [](double x, double y) { return Coverage(Segment(x, y, 32, 4, 32, 30, 9)); });
    const Color body = Mix(Ink, Snow, 0.18);
    picture.Paint(body, [](double x, double y) { return Coverage(Triangle(x, y, 32, 60, 4, 26, 60, 26) + 6); });
    picture.Paint(body, [](double x, double y) { return Coverage(Segment(x, y, 32, 6, 32, 30, 3)); });
    return picture;
}

// The screens ask for some folders in two spellings ("GUI/Main/" and "GUI/main/"); the files lie
// in one folder of each, in lower case (the folders between the first and the file name), which the
// game's case-insensitive look-up finds under either spelling.
inline std::string FileName(const std::string& name)
{
    const std::size_t first = name.find('/');
    const std::size_t last = name.rfind('/');
    std::string file = name;
    if (first == std::string::npos || first == last)
        return file;
    for (std::size_t i = first + 1; i < last; ++i)
        file[i] = char(std::tolower(static_cast<unsigned char>(file[i])));
    return file;
}

// Every picture of the screens with the name of its file (FileName).
inline std::vector<NamedPicture> ScreenPictures()
{
    std::vector<NamedPicture> all;
    auto add = [&all](const std::string& name, Picture picture) { all.push_back({FileName(name), picture}); };
    const Color panelBody = {0.42, 0.27, 0.06, 1};
    const Color pauseBody = {0.44, 0.17, 0.10, 1};
    const Color popupBody = {0.22, 0.30, 0.10, 1};
    const Color statusBody = {0.30, 0.20, 0.12, 1};
    // The briefing box doubles as the bug choice panel, drawn over its offered buttons: a see-through
    // body shows them.
    const Color briefingBody = {0.50, 0.31, 0.06, 0.62};
    add("GUI/menu/company_logo_01", Emblem(512));
    add("GUI/map/map_bg_hires", Map(false));
    add("GUI/map/map_bg_lowres", Map(true));
    const char* const mainButtons[5] = {"story", "two", "options", "status", "quit"};
    for (const char* button : mainButtons)
    {
        add(std::string("GUI/menu/menu_button_") + button + "_a", Button(256, 96, Honey, false));
        add(std::string("GUI/menu/menu_button_") + button + "_b", Decoration(256));
    }
    add("GUI/menu/logo_01", TitleBanner());
    add("GUI/menu/menu_profile_button", Button(416, 64, Honey));
    add("GUI/menu/menu_delete_button", DeleteButton());
    add("GUI/menu/menu_profile_panel", Panel(512, 768, panelBody, Honey));
    add("GUI/menu/menu_profilecreate_panel", Panel(512, 288, panelBody, Honey));
    add("GUI/menu/menu_profilecreate_button", Button(192, 64, Honey));
    add("GUI/menu/menu_pause_panel", Panel(496, 560, pauseBody, Honey));
    add("GUI/menu/menu_pause_button", Button(448, 64, Honey));
    add("GUI/Main/maingui_basebar_small", Panel(238, 26, Cream, Cream));
    add("GUI/menu/check_in", CheckBox(true));
    add("GUI/menu/check_out", CheckBox(false));
    add("GUI/menu/menu_popup_panel", Panel(630, 352, popupBody, Honey));
    add("GUI/menu/menu_popup_button", Button(256, 64, Honey));
    add("GUI/menu/menu_status_panel", Panel(1024, 960, statusBody, Honey));
    for (int page = 1; page <= 6; ++page)
    {
        char name[40];
        std::snprintf(name, sizeof(name), "GUI/menu/help_page_%02d", page);
        add(name, HelpPage(page));
    }
    const struct
    {
        const char* tier;
        Color metal;
    } tiers[3] = {{"gold", {1.0, 0.84, 0.30, 1}}, {"silver", {0.90, 0.92, 0.95, 1}}, {"brass", {0.95, 0.72, 0.42, 1}}};
    for (const auto& tier : tiers)
        for (int medal = 1; medal <= 10; ++medal)
        {
            char name[48];
            std::snprintf(name, sizeof(name), "GUI/main/medal_%s_%02d", tier.tier, medal);
            add(name, Medal(tier.metal, medal));
        }
    add("GUI/menu/menu_briefing_panel", Panel(512, 704, briefingBody, Honey));
    add("Particles/essence_01", Orb(64, {0.35, 0.60, 0.98, 1}));
    add("Particles/nectar_01", Drop(64, Honey));
    for (const char* kind : {"gather", "battle", "defense", "rescue", "random", "challenge"})
        add(std::string("GUI/map/map_button_") + kind, MapButton(kind));
    add("GUI/Map/map_button_empty", MapButton("empty"));
    add("GUI/map/map_completed", Ring(102, 103, Meadow));
    add("GUI/gizmos/warning_01", Warning());
    add("GUI/main/maingui_circle", Ring(120, 120, Honey));
    add("GUI/main/maingui_bar", Panel(90, 32, Honey, Ink));
    add("GUI/main/maingui_black", Picture(32, 32, {0, 0, 0, 1}));
    // Drawn in the world, tinted by their sprites' colours: white.
    add("GUI/gizmos/circlebutton_01", Ring(64, 64, Snow));
    add("GUI/gizmos/startarrow_01", StartArrow());
    add("GUI/Main/maingui_top", Panel(512, 96, panelBody, Honey));
    add("GUI/Main/maingui_top_right", Panel(512, 96, panelBody, Honey));
    add("GUI/main/bug_01", AntIcon(128));
    add("GUI/Main/maingui_base_small", Panel(352, 112, panelBody, Honey));
    add("GUI/Main/maingui_base_small_right", Panel(352, 112, panelBody, Honey));
    add("GUI/menu/menu_button_small", Button(120, 64, Honey));
    // The button pictures of the sample bug kinds' cards.
    add("GUI/main/button_ant", BugButton(Meadow, Ink));
    add("GUI/main/button_bee", BugButton(Cream, Honey));
    add("GUI/main/button_littlebeetle", BugButton({0.55, 0.70, 0.85, 1}, {0.20, 0.45, 0.25, 1}));
    add("GUI/main/button_rhinobeetle", BugButton({0.62, 0.52, 0.40, 1}, {0.22, 0.14, 0.08, 1}));
    add("GUI/main/button_stinkbug", BugButton({0.70, 0.78, 0.35, 1}, {0.30, 0.40, 0.10, 1}));
    add("GUI/main/button_wildbee", BugButton({0.85, 0.45, 0.20, 1}, Honey));
    add("GUI/main/button_stagbeetle", BugButton({0.45, 0.30, 0.20, 1}, Cream));
    add("GUI/main/button_ladybird", BugButton({0.85, 0.20, 0.15, 1}, Ink));
    add("GUI/main/button_cricket", BugButton({0.50, 0.65, 0.25, 1}, DarkAmber));
    add("GUI/main/button_dragonfly", BugButton({0.25, 0.55, 0.80, 1}, Cream));
    add("GUI/main/button_firefly", BugButton({0.95, 0.90, 0.40, 1}, Amber));
    add("GUI/main/button_militant", BugButton({0.60, 0.25, 0.20, 1}, Ink));
    add("GUI/main/button_toxicbug", BugButton({0.45, 0.75, 0.30, 1}, {0.35, 0.10, 0.40, 1}));
    add("GUI/main/button_spider", BugButton({0.40, 0.40, 0.45, 1}, {0.10, 0.10, 0.12, 1}));
    add("GUI/main/button_caterpillar", BugButton({0.70, 0.85, 0.45, 1}, {0.25, 0.55, 0.15, 1}));
    add("GUI/main/button_poisonpillar", BugButton({0.80, 0.60, 0.85, 1}, {0.45, 0.15, 0.50, 1}));
    add("GUI/main/button_bigbangbug", BugButton({0.95, 0.55, 0.30, 1}, {0.55, 0.05, 0.05, 1}));
    add("GUI/main/button_wasp", BugButton({0.95, 0.80, 0.20, 1}, {0.15, 0.12, 0.05, 1}));
    add("GUI/main/button_bomberbee", BugButton({0.90, 0.70, 0.55, 1}, {0.40, 0.25, 0.05, 1}));
    add("GUI/main/button_waterbeetle", BugButton({0.35, 0.65, 0.85, 1}, {0.05, 0.20, 0.35, 1}));
    add("GUI/main/button_giantwaterbeetle", BugButton({0.20, 0.45, 0.70, 1}, {0.85, 0.90, 0.95, 1}));
    // The heroes' pictures: a body colour of its own each.
    add("GUI/main/button_beetlehero", BugButton({0.95, 0.85, 0.55, 1}, {0.10, 0.30, 0.90, 1}));
    add("GUI/main/button_toxichero", BugButton({0.95, 0.85, 0.55, 1}, {0.10, 0.80, 0.20, 1}));
    add("GUI/main/button_wasphero", BugButton({0.95, 0.85, 0.55, 1}, {0.90, 0.15, 0.60, 1}));
    return all;
}

} // namespace art
