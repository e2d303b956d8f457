// generate_models <Data folder>: builds the sample models (bugs with their animations, and props) from
// code and writes them in the modelling tool's text forms into <Data folder>/Models: ".z3dt" models
// (bones, a skinned mesh with normals, vertex colours, texture coordinates and weights) and ".zant"
// animations (position and rotation keys per bone at 15 frames per second). The game converts them
// into binary files on their first load. Everything depends on this file alone, so every build writes
// the same bytes; a file whose bytes are already those is left alone.
//
// Bugs and flowers are built z up with the head towards +y, angles in degrees, and turned upright into
// the text files' frame on writing: y up and the head towards +z, which the loader's quarter turn
// about x makes the world's up (-z) and a body's facing (+y). Props are built in the files' frame.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const double Pi = 3.14159265358979323846;

struct Vec
{
    double x = 0, y = 0, z = 0;
};

Vec operator+(const Vec& a, const Vec& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(const Vec& a, const Vec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(const Vec& a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
Vec Cross(const Vec& a, const Vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec Normalized(const Vec& v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? v * (1 / length) : Vec{0, 0, 1};
}

struct Color
{
    int r, g, b, a;
};

// A node of the model: its name, its parent's name ("Scene_Root" for the top) and its rest position
// relative to the parent.
struct Bone
{
    std::string name;
    std::string parent;
    Vec position;
};

struct Vertex
{
    Vec position;
    Vec normal;
    Color color;
    double u, v;
    std::vector<double> weights; // one per bone of the model
};

// A skinned mesh whose deformers are all bones of the model, in model order.
class Mesh
{
public:
    explicit Mesh(int boneCount) : boneCount(boneCount) {}

    // An ellipsoid of rings x segments faces around centre, bound to one bone; banded, every second
    // ring is darker, or of `band` when one is given. The faces at the poles are single triangles.
    void AddEllipsoid(const Vec& centre, const Vec& radii, const Color& color, int bone, int rings, int segments,
                      bool banded = true, const Color* band = nullptr)
    {
        const int first = int(vertices.size());
        for (int ring = 0; ring <= rings; ++ring)
        {
            const double theta = Pi * ring / rings; // from +z down to -z
            for (int s = 0; s <= segments; ++s)
            {
                const double phi = 2 * Pi * s / segments;
                const Vec unit{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
                Vertex vertex;
                vertex.position = centre + Vec{unit.x * radii.x, unit.y * radii.y, unit.z * radii.z};
                vertex.normal = Normalized({unit.x / radii.x, unit.y / radii.y, unit.z / radii.z});
                // Darker bands across the body, as an insect's segments.
                const bool odd = ring % 2 != 0 && banded;
                if (odd && band != nullptr)
                    vertex.color = *band;
                else
                {
                    const double shade = odd ? 0.8 : 1.0;
                    vertex.color = {int(color.r * shade), int(color.g * shade), int(color.b * shade), color.a};
                }
                vertex.u = double(s) / segments;
                vertex.v = double(ring) / rings;
                vertex.weights.assign(boneCount, 0.0);
                vertex.weights[bone] = 1.0;
                vertices.push_back(vertex);
            }
        }
        for (int ring = 0; ring < rings; ++ring)
            for (int s = 0; s < segments; ++s)
            {
                const int a = first + ring * (segments + 1) + s;
                const int b = a + segments + 1;
                // A face touching a pole has two corners there: only its other triangle has an area.
                if (ring != 0)
                    indices.insert(indices.end(), {a, b + 1, a + 1});
                if (ring != rings - 1)
                    indices.insert(indices.end(), {a, b, b + 1});
            }
    }

    // A tube of `sides` sides (four unless given) of the radius along the points, narrowing to half
    // of it at the end; the first ring is shared between the bones `root` and `bone` (a joint), the
    // others follow `bone`.
    void AddTube(const std::vector<Vec>& points, double radius, const Color& color, int root, int bone, int sides = 4)
    {
        const int first = int(vertices.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            const Vec along = Normalized(points[std::min(i + 1, points.size() - 1)] - points[i == 0 ? 0 : i - 1]);
            const Vec side = Normalized(Cross(along, {0, 0, 1}));
            const Vec up = Cross(side, along);
            const double r = radius * (1.0 - 0.5 * double(i) / double(points.size() - 1));
            for (int k = 0; k < sides; ++k)
            {
                const double angle = 2 * Pi * k / sides;
                const Vec out = side * std::cos(angle) + up * std::sin(angle);
                Vertex vertex;
                vertex.position = points[i] + out * r;
                vertex.normal = out;
                vertex.color = color;
                vertex.u = double(k) / sides;
                vertex.v = double(i) / double(points.size() - 1);
                vertex.weights.assign(boneCount, 0.0);
                if (i == 0)
                {
                    vertex.weights[root] = 0.5;
                    vertex.weights[bone] = 0.5;
                }
                else
                    vertex.weights[bone] = 1.0;
                vertices.push_back(vertex);
            }
        }
        for (size_t i = 0; i + 1 < points.size(); ++i)
            for (int k = 0; k < sides; ++k)
            {
                const int a = first + int(i) * sides + k;
                const int b = first + int(i) * sides + (k + 1) % sides;
                AddQuad(a, b, b + sides, a + sides);
            }
    }

    // A flat wing on the bone: the four corners root, front, tip and back lie in one plane; both
    // faces are drawn, so it shows from above and from below.
    void AddWing(const Vec& root, const Vec& front, const Vec& tip, const Vec& back, const Color& color, int bone)
    {
        // Each face's normal follows its winding, as an ellipsoid's outward normal does.
        const Vec up = Normalized(Cross(front - root, tip - root));
        for (int face = 0; face < 2; ++face)
        {
            const int first = int(vertices.size());
            for (const Vec& corner : {root, front, tip, back})
            {
                Vertex vertex;
                vertex.position = corner;
                vertex.normal = face == 0 ? up : up * -1.0;
                vertex.color = color;
                vertex.u = vertex.v = 0.5;
                vertex.weights.assign(boneCount, 0.0);
                vertex.weights[bone] = 1.0;
                vertices.push_back(vertex);
            }
            if (face == 0)
                AddQuad(first, first + 1, first + 2, first + 3);
            else
                AddQuad(first, first + 3, first + 2, first + 1);
        }
    }

    // A flat meadow of width x depth units lying at the height 0 on bone 0, its face turned up (+y),
    // in patches of grass and bare earth that vary from cell to cell in a fixed pattern.
    void AddMeadow(double width, double depth)
    {
        const int columns = 24, rows = 18;
        const int first = int(vertices.size());
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= columns; ++c)
            {
                Vertex vertex;
                vertex.position = {width * (double(c) / columns - 0.5), 0, depth * (double(r) / rows - 0.5)};
                vertex.normal = {0, 1, 0};
                const double patch = 0.5 + 0.25 * std::sin(c * 0.9 + r * 0.4) + 0.25 * std::cos(c * 0.3 - r * 1.1);
                vertex.color = {int(70 + 60 * patch), int(110 + 40 * patch), int(40 + 20 * patch), 255};
                vertex.u = double(c) / columns;
                vertex.v = double(r) / rows;
                vertex.weights.assign(boneCount, 0.0);
                vertex.weights[0] = 1.0;
                vertices.push_back(vertex);
            }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
            {
                const int a = first + r * (columns + 1) + c;
                const int b = a + columns + 1;
                AddQuad(a, a + 1, b + 1, b);
            }
    }

    std::vector<Vertex> vertices;
    std::vector<int> indices;

private:
    void AddQuad(int a, int b, int c, int d)
    {
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }

    int boneCount;
};

std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.4f", std::fabs(v) < 0.00005 ? 0.0 : v);
    return text;
}

std::string Row(std::initializer_list<double> values)
{
    std::string row;
    for (double v : values)
        row += (row.empty() ? "" : " ") + Number(v);
    return row;
}

// Lines joined with CR LF, the only line end the game's reader knows.
class Text
{
public:
    void Line(const std::string& line) { text += line + "\r\n"; }
    std::string text;
};

std::string ModelText(const std::vector<Bone>& bones, const std::string& meshName, const Mesh& mesh,
                      const std::string& texture)
{
    Text out;
    for (const Bone& bone : bones)
    {
        out.Line((bone.parent == "Scene_Root" ? "*ROOT " : "*BONE ") + bone.name);
        out.Line("*NEUTRALPOS " + Row({bone.position.x, bone.position.y, bone.position.z}));
        out.Line("*NEUTRALROT 0 0 0");
        out.Line("*PARENT " + bone.parent);
    }
    out.Line("*MESH " + meshName);
    out.Line("*NEUTRALPOS 0 0 0");
    out.Line("*NEUTRALROT 0 0 0");
    // The deformed vertices are relative to the animated object, so the mesh hangs right under it.
    out.Line("*PARENT Scene_Root");
    out.Line("*VERTICES " + std::to_string(mesh.vertices.size()));
    for (const Vertex& v : mesh.vertices)
        out.Line(Row({v.position.x, v.position.y, v.position.z}));
    out.Line("*NORMALS");
    for (const Vertex& v : mesh.vertices)
        out.Line(Row({v.normal.x, v.normal.y, v.normal.z}));
    out.Line("*VERTEXCOLORS");
    for (const Vertex& v : mesh.vertices)
        out.Line(Row({double(v.color.r), double(v.color.g), double(v.color.b), double(v.color.a)}));
    out.Line("*UVS");
    for (const Vertex& v : mesh.vertices)
        out.Line(Row({v.u, 1.0 - v.v}));
    out.Line("*INDICES " + std::to_string(mesh.indices.size() / 3));
    for (size_t i = 0; i < mesh.indices.size(); i += 3)
        out.Line(std::to_string(mesh.indices[i]) + " " + std::to_string(mesh.indices[i + 1]) + " " +
                 std::to_string(mesh.indices[i + 2]));
    // One textured cluster holds every triangle, in the tool's order: the cluster, its texture, then
    // its triangle numbers.
    out.Line("*CLUSTER");
    out.Line("*TEXTURE Textures/" + texture + ".ztx");
    for (size_t t = 0; t < mesh.indices.size() / 3; ++t)
        out.Line(std::to_string(t));
    out.Line("*DEFORMERS");
    for (const Bone& bone : bones)
        out.Line(bone.name);
    out.Line("*WEIGHTS");
    for (const Vertex& v : mesh.vertices)
    {
        std::string row;
        for (double w : v.weights)
            row += (row.empty() ? "" : " ") + Number(w);
        out.Line(row);
    }
    return out.text;
}

// One bone's pose in an animation: the offset from its rest position and its rotation in degrees.
struct Pose
{
    Vec offset;
    Vec rotation;
};

// Keys at every second frame from 0 to frames of every bone, posed by pose(bone, frame); the mesh
// node keeps its rest pose.
template <typename tPose>
std::string AnimationText(const std::vector<Bone>& bones, const std::string& meshName, int frames, tPose pose)
{
    Text out;
    for (size_t b = 0; b < bones.size(); ++b)
    {
        out.Line((bones[b].parent == "Scene_Root" ? "*ROOT " : "*BONE ") + bones[b].name);
        for (int f = 0; f <= frames; f += 2)
        {
            const Pose p = pose(bones[b].name, f);
            const Vec position = bones[b].position + p.offset;
            out.Line("*LOCALPOS " + std::to_string(f) + " " + Row({position.x, position.y, position.z}));
            out.Line("*LOCALROT " + std::to_string(f) + " " + Row({p.rotation.x, p.rotation.y, p.rotation.z}));
        }
    }
    out.Line("*MESH " + meshName);
    for (int f = 0; f <= frames; f += 2)
    {
        out.Line("*LOCALPOS " + std::to_string(f) + " 0 0 0");
        out.Line("*LOCALROT " + std::to_string(f) + " 0 0 0");
    }
    return out.text;
}

bool WriteIfChanged(const fs::path& path, const std::string& bytes)
{
    std::ifstream existing(path, std::ios::binary);
    if (existing && std::string(std::istreambuf_iterator<char>(existing), {}) == bytes)
        return true;
    existing.close();
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file);
}

// The turn from the frame bugs and flowers are built in (z up, head +y) into the files' frame (y up,
// head +z): a proper rotation, so the triangles keep their winding.
Vec Upright(const Vec& v)
{
    return {-v.x, v.z, v.y};
}

// Rotation angles about the built frame's axes as angles about the files' axes; exact for a turn
// about one axis, which is what the poses use but for the legs' small swings.
Vec UprightAngles(const Vec& degrees)
{
    return {-degrees.x, degrees.z, degrees.y};
}

void TurnUpright(std::vector<Bone>& bones, Mesh& mesh)
{
    for (Bone& bone : bones)
        bone.position = Upright(bone.position);
    for (Vertex& vertex : mesh.vertices)
    {
        vertex.position = Upright(vertex.position);
        vertex.normal = Upright(vertex.normal);
    }
}

template <typename tPose>
auto UprightPose(tPose pose)
{
    return [pose](const std::string& name, int frame) {
        const Pose p = pose(name, frame);
        return Pose{Upright(p.offset), UprightAngles(p.rotation)};
    };
}

// The skeleton of a six-legged bug: "Root", "Thorax" at the height given, "Head" and "Abdomen" on the
// thorax, and the legs "Leg_L1" .. "Leg_L3" and "Leg_R1" .. "Leg_R3" at the hips (legX to the side,
// legSpacing apart along the body).
std::vector<Bone> InsectBones(double thoraxZ, const Vec& head, double abdomenY, double legX, double legSpacing)
{
    std::vector<Bone> bones = {{"Root", "Scene_Root", {0, 0, 0}},
                               {"Thorax", "Root", {0, 0, thoraxZ}},
                               {"Head", "Thorax", head},
                               {"Abdomen", "Thorax", {0, abdomenY, 0}}};
    for (int side : {1, -1})
        for (int pair = 0; pair < 3; ++pair)
            bones.push_back({std::string("Leg_") + (side > 0 ? "L" : "R") + char('1' + pair), "Thorax",
                             {legX * side, legSpacing * (1 - pair), -0.05}});
    return bones;
}

// The sample bug: a six-legged mite with a head, a thorax and an abdomen, about 2 units long.
struct Mite
{
    std::vector<Bone> bones;
    Mesh mesh{0};

    static bool IsLeg(const std::string& name) { return name.compare(0, 4, "Leg_") == 0; }
    static int Side(const std::string& name) { return name[4] == 'L' ? 1 : -1; }
    static int Pair(const std::string& name) { return name[5] - '1'; }
    // Legs L1, R2 and L3 step together, the other three half a cycle later.
    static double Phase(const std::string& name) { return ((Pair(name) + (Side(name) > 0 ? 0 : 1)) % 2) * Pi; }

    Mite()
    {
        bones = InsectBones(0.5, {0, 0.35, 0.05}, -0.4, 0.22, 0.22);
        mesh = Mesh(int(bones.size()));
        mesh.AddEllipsoid({0, 0, 0.5}, {0.3, 0.32, 0.24}, {150, 90, 30, 255}, 1, 6, 10);
        mesh.AddEllipsoid({0, 0.5, 0.55}, {0.2, 0.24, 0.18}, {200, 40, 20, 255}, 2, 6, 10);
        mesh.AddEllipsoid({0, -0.95, 0.5}, {0.36, 0.6, 0.3}, {170, 110, 30, 255}, 3, 8, 12);
        for (size_t b = 4; b < bones.size(); ++b)
        {
            const double side = bones[b].position.x > 0 ? 1 : -1;
            const Vec hip{bones[b].position.x, bones[b].position.y, 0.45};
            const Vec knee = hip + Vec{0.35 * side, 0.05, 0.2};
            const Vec foot = hip + Vec{0.7 * side, 0.1, -0.45};
            mesh.AddTube({hip, knee, foot}, 0.06, {40, 30, 20, 255}, 1, int(b));
        }
        TurnUpright(bones, mesh);
    }

    static Pose Walk(const std::string& name, int frame)
    {
        const double t = 2 * Pi * frame / 16.0;
        if (name == "Thorax")
            return {{0, 0, 0.03 * std::sin(2 * t)}, {0, 0, 0}};
        if (!IsLeg(name))
            return {};
        const double swing = std::sin(t + Phase(name));
        const double lift = std::max(0.0, std::cos(t + Phase(name)));
        return {{}, {0, -15.0 * lift * Side(name), 25.0 * swing}};
    }

    static Pose Attack(const std::string& name, int frame)
    {
        // Draws back, then lunges forward with the head down.
        const double t = frame / 12.0;
        const double lunge = t < 0.4 ? -0.5 * t / 0.4 : (t < 0.7 ? -0.5 + 1.5 * (t - 0.4) / 0.3 : 1.0 - (t - 0.7) / 0.3);
        if (name == "Thorax")
            return {{0, 0.15 * lunge, 0}, {-8 * lunge, 0, 0}};
        if (name == "Head")
            return {{0, 0.1 * std::max(0.0, lunge), 0}, {-30 * std::max(0.0, lunge), 0, 0}};
        if (name == "Abdomen")
            return {{}, {12 * lunge, 0, 0}};
        return {};
    }

    // The special attack: 4.4 s (66 frames) of lunges, long enough for the latest firing times of
    // the special attacks.
    static Pose Special(const std::string& name, int frame) { return Attack(name, frame % 12); }

    static Pose Death(const std::string& name, int frame)
    {
        // Rolls onto its back while the legs curl in.
        const double t = std::min(1.0, frame / 16.0);
        if (name == "Root")
            return {{0, 0, 0.5 * std::sin(Pi * t)}, {0, 180 * t, 0}};
        if (IsLeg(name))
            return {{}, {0, 40 * t * Side(name), 0}};
        if (name == "Head")
            return {{}, {20 * t, 0, 0}};
        return {};
    }
};

// The sample flowers: a stem with a bud that opens, bearing the node "nektar" where nectar grows.
// The bloom lasts 5 s (75 frames), past every kind's nectar moment.
struct Flower
{
    std::vector<Bone> bones;
    Mesh mesh{0};
    static constexpr int BloomFrames = 75;

    Flower(double height, const Color& petals)
    {
        bones = {{"root", "Scene_Root", {0, 0, 0}},
                 {"stem", "root", {0, 0, height * 0.5}},
                 {"bud", "stem", {0, 0, height * 0.5}},
                 {"nektar", "bud", {0, 0, height * 0.15}}};
        mesh = Mesh(int(bones.size()));
        mesh.AddTube({{0, 0, 0}, {0, 0, height * 0.5}, {0, 0, height}}, height * 0.05, {60, 140, 40, 255}, 0, 1);
        mesh.AddEllipsoid({0, 0, height}, {height * 0.3, height * 0.3, height * 0.1}, petals, 2, 6, 12);
        TurnUpright(bones, mesh);
    }

    // The stem sways while the bud opens and lifts its nectar node.
    static Pose Bloom(const std::string& name, int frame)
    {
        const double t = double(frame) / BloomFrames;
        if (name == "stem")
            return {{}, {6 * std::sin(2 * Pi * t), 0, 0}};
        if (name == "bud")
            return {{0, 0, 0.1 * std::sin(Pi * t)}, {0, 0, 90 * t}};
        return {};
    }
};

// The ant of the load screen and of the "ant" bug kind: the mite's skeleton (so it walks with the
// mite's gait) under a slimmer body of three parts with a narrow waist and longer legs, in the
// pure white that the game tints.
struct Ant
{
    std::vector<Bone> bones;
    Mesh mesh{0};

    Ant()
    {
        bones = InsectBones(0.55, {0, 0.45, 0.1}, -0.45, 0.14, 0.18);
        mesh = Mesh(int(bones.size()));
        const Color white = {255, 255, 255, 255};
        // Pure white throughout, so that the tint a loader gives colours all of it.
        mesh.AddEllipsoid({0, 0, 0.55}, {0.16, 0.36, 0.16}, white, 1, 6, 10, false);
        mesh.AddEllipsoid({0, 0.62, 0.68}, {0.2, 0.2, 0.17}, white, 2, 6, 10, false);
        mesh.AddEllipsoid({0, -0.5, 0.55}, {0.08, 0.1, 0.08}, white, 1, 4, 8, false);
        mesh.AddEllipsoid({0, -1.05, 0.6}, {0.3, 0.5, 0.28}, white, 3, 8, 12, false);
        for (int side : {1, -1})
            mesh.AddTube({{0.08 * side, 0.75, 0.78}, {0.25 * side, 0.95, 1.0}, {0.35 * side, 1.25, 0.9}}, 0.03, white,
                         2, 2);
        for (size_t b = 4; b < bones.size(); ++b)
        {
            const double side = bones[b].position.x > 0 ? 1 : -1;
            const Vec hip{bones[b].position.x, bones[b].position.y, 0.5};
            const Vec knee = hip + Vec{0.45 * side, 0.1 * (bones[b].position.y > 0 ? 1 : -1), 0.3};
            const Vec foot = hip + Vec{0.85 * side, 0.25 * (bones[b].position.y > 0 ? 1 : -1) + bones[b].position.y, -0.5};
            mesh.AddTube({hip, knee, foot}, 0.045, white, 1, int(b));
        }
        TurnUpright(bones, mesh);
    }
};

// The bug kinds' models: each kind a look of its own (body plan, colours, a few marks) over the
// mite's skeleton, so that every kind walks, strikes and dies with the mite's animations and keeps
// the mite's size. They are drawn by the hundred in a crowded field, seen from high above: a body
// part is a few rings of few segments, a leg a three-sided tube of two pieces.
enum class Plan
{
    Ant,
    Bee,
    Wasp,
    Beetle,
    Shield,
    Round,
    Dragonfly,
    Spider,
    Caterpillar,
    Cricket
};

// What sets a kind apart beyond its plan and colours.
enum Mark
{
    NoMark = 0,
    Horn = 1,
    Mandibles = 2,
    Spots = 4,
    Glow = 8,
    Fuse = 16,
    Wings = 32,
    BigHead = 64
};

struct KindLook
{
    const char* name;
    Plan plan;
    Color body;   // the largest part: abdomen or shell
    Color second; // head and thorax, the bands of a striped abdomen
    int marks;
};

// Never pure white: the loader gives pure white vertices the colour of the bug's side.
const Color Wing = {205, 225, 240, 255};
const Color Leg = {35, 28, 20, 255};
const Color Black = {25, 22, 20, 255};

class KindModel
{
public:
    explicit KindModel(const KindLook& look) : bones(InsectBones(0.5, {0, 0.35, 0.05}, -0.4, 0.22, 0.22)), mesh(int(bones.size()))
    {
        switch (look.plan)
        {
        case Plan::Ant: Ant(look); break;
        case Plan::Bee: Bee(look, 0.30, 0.50); break;
        case Plan::Wasp: Bee(look, 0.20, 0.58); break;
        case Plan::Beetle: Beetle(look, {0.48, 0.80, 0.34}); break;
        case Plan::Shield: Beetle(look, {0.58, 0.70, 0.22}); break;
        case Plan::Round: Beetle(look, {0.56, 0.62, 0.50}); break;
        case Plan::Dragonfly: Dragonfly(look); break;
        case Plan::Spider: Spider(look); break;
        case Plan::Caterpillar: Caterpillar(look); break;
        case Plan::Cricket: Cricket(look); break;
        }
        TurnUpright(bones, mesh);
    }

    std::vector<Bone> bones;
    Mesh mesh;

private:
    static constexpr int Thorax = 1, Head = 2, Abdomen = 3, FirstLeg = 4;

    // The six legs from the hips: `reach` stretches them sideways, `lift` raises the knees.
    void Legs(double reach, double lift, const Color& color = Leg)
    {
        for (size_t b = FirstLeg; b < bones.size(); ++b)
        {
            const double side = bones[b].position.x > 0 ? 1 : -1;
            const Vec hip{bones[b].position.x, bones[b].position.y, 0.45};
            const Vec knee = hip + Vec{0.35 * reach * side, 0.05, 0.2 * lift};
            const Vec foot = hip + Vec{0.7 * reach * side, 0.1 * (bones[b].position.y >= 0 ? 1 : -1), -0.45};
            mesh.AddTube({hip, knee, foot}, 0.06, color, Thorax, int(b), 3);
        }
    }

    void Antennae(const Vec& from, double length, const Color& color = Leg)
    {
        for (int side : {1, -1})
            mesh.AddTube({from + Vec{0.06 * side, 0, 0}, from + Vec{0.2 * side * length, 0.25 * length, 0.15},
                          from + Vec{0.35 * side * length, 0.55 * length, 0.1}},
                         0.03, color, Head, Head, 3);
    }

    void Marks(const KindLook& look, const Vec& headAt, double headSize)
    {
        if (look.marks & Horn)
            mesh.AddTube({headAt + Vec{0, 0.05, 0.08}, headAt + Vec{0, 0.3 * headSize / 0.2, 0.35},
                          headAt + Vec{0, 0.35 * headSize / 0.2, 0.6}},
                         0.07, look.second, Head, Head, 3);
        if (look.marks & Mandibles)
            for (int side : {1, -1})
                mesh.AddTube({headAt + Vec{0.08 * side, 0.1, 0}, headAt + Vec{0.22 * side, 0.4, 0.02},
                              headAt + Vec{0.06 * side, 0.62, 0.02}},
                             0.06, look.second, Head, Head, 3);
        if (look.marks & Wings)
            for (int side : {1, -1})
                mesh.AddWing({0.08 * side, 0.1, 0.82}, {0.55 * side, 0.05, 0.86}, {0.95 * side, -0.45, 0.84},
                             {0.35 * side, -0.45, 0.82}, Wing, Thorax);
    }

    void Ant(const KindLook& look)
    {
        const double headSize = look.marks & BigHead ? 0.24 : 0.17;
        const Vec headAt{0, 0.52, 0.62};
        mesh.AddEllipsoid(headAt, {headSize, headSize, headSize * 0.8}, look.second, Head, 4, 6, false);
        mesh.AddEllipsoid({0, 0.05, 0.55}, {0.13, 0.28, 0.13}, look.second, Thorax, 4, 6, false);
        mesh.AddEllipsoid({0, -0.8, 0.55}, {0.28, 0.48, 0.26}, look.body, Abdomen, 5, 8);
        Antennae(headAt + Vec{0, 0.1, 0.1}, 1.0);
        Legs(1.25, 1.5);
        Marks(look, headAt, headSize);
    }

    // A bee or a wasp: a round thorax, an abdomen in bands of the second colour and two wings.
    void Bee(const KindLook& look, double girth, double length)
    {
        const Vec headAt{0, 0.48, 0.6};
        mesh.AddEllipsoid(headAt, {0.18, 0.15, 0.15}, look.second, Head, 4, 6, false);
        mesh.AddEllipsoid({0, 0.02, 0.58}, {girth, 0.28, girth * 0.9}, look.second, Thorax, 4, 6, false);
        mesh.AddEllipsoid({0, -0.35 - length, 0.52}, {girth * 1.05, length, girth * 0.95}, look.body, Abdomen, 6, 8, true,
                          &look.second);
        Antennae(headAt + Vec{0, 0.08, 0.08}, 0.8);
        Legs(0.8, 1.0);
        Marks(look, headAt, 0.18);
    }

    // A shelled bug: a head, a broad plate over the thorax and a shell of the radii given.
    void Beetle(const KindLook& look, const Vec& shell)
    {
        const Vec headAt{0, 0.62, 0.48};
        mesh.AddEllipsoid(headAt, {0.2, 0.16, 0.14}, look.second, Head, 4, 6, false);
        mesh.AddEllipsoid({0, 0.3, 0.55}, {shell.x * 0.75, 0.22, shell.z * 0.7}, look.second, Thorax, 4, 8, false);
        mesh.AddEllipsoid({0, -0.6, 0.55}, shell, look.body, Abdomen, 5, 10, false);
        if (look.marks & Spots)
            for (const Vec& at : {Vec{0.22, -0.25, 0}, Vec{-0.22, -0.25, 0}, Vec{0.28, -0.7, 0}, Vec{-0.28, -0.7, 0},
                                  Vec{0.15, -1.05, 0}, Vec{-0.15, -1.05, 0}})
                mesh.AddEllipsoid({at.x, at.y, 0.55 + shell.z * 0.93}, {0.1, 0.1, 0.04}, Black, Abdomen, 3, 5, false);
        if (look.marks & Glow)
            mesh.AddEllipsoid({0, -0.6 - shell.y, 0.52}, {0.2, 0.22, 0.18}, {250, 240, 90, 255}, Abdomen, 4, 6, false);
        if (look.marks & Fuse)
            mesh.AddTube({{0, -0.9, 0.55 + shell.z * 0.9}, {0, -1.0, 1.0}, {0.1, -1.15, 1.2}}, 0.05, {230, 200, 120, 255},
                         Abdomen, Abdomen, 3);
        Antennae(headAt + Vec{0, 0.08, 0.06}, 0.6);
        Legs(0.9, 0.8);
        Marks(look, headAt, 0.2);
    }

    // Big eyes, a long thin tail and two pairs of long wings.
    void Dragonfly(const KindLook& look)
    {
        const Vec headAt{0, 0.48, 0.6};
        mesh.AddEllipsoid(headAt, {0.24, 0.16, 0.16}, look.second, Head, 4, 6, false);
        mesh.AddEllipsoid({0, 0.08, 0.58}, {0.16, 0.26, 0.16}, look.second, Thorax, 4, 6, false);
        mesh.AddEllipsoid({0, -1.0, 0.56}, {0.09, 0.95, 0.09}, look.body, Abdomen, 6, 4, true, &look.second);
        for (int side : {1, -1})
        {
            mesh.AddWing({0.06 * side, 0.2, 0.72}, {0.6 * side, 0.32, 0.74}, {1.15 * side, 0.22, 0.74},
                         {0.6 * side, 0.08, 0.72}, Wing, Thorax);
            mesh.AddWing({0.06 * side, -0.05, 0.72}, {0.6 * side, -0.05, 0.74}, {1.1 * side, -0.25, 0.74},
                         {0.55 * side, -0.22, 0.72}, Wing, Thorax);
        }
        Legs(0.6, 0.6);
    }

    // A small front body with fangs, a large round abdomen and eight long, high-kneed legs.
    void Spider(const KindLook& look)
    {
        const Vec headAt{0, 0.45, 0.5};
        mesh.AddEllipsoid(headAt, {0.13, 0.1, 0.1}, look.second, Head, 3, 6, false);
        mesh.AddEllipsoid({0, 0.12, 0.52}, {0.26, 0.28, 0.2}, look.second, Thorax, 4, 6, false);
        mesh.AddEllipsoid({0, -0.75, 0.62}, {0.46, 0.55, 0.42}, look.body, Abdomen, 5, 8, false);
        for (size_t b = FirstLeg; b < bones.size(); ++b)
        {
            const double side = bones[b].position.x > 0 ? 1 : -1;
            const double forward = bones[b].position.y;
            const Vec hip{bones[b].position.x, forward, 0.45};
            mesh.AddTube({hip, hip + Vec{0.45 * side, forward * 1.5, 0.5}, hip + Vec{1.0 * side, forward * 3.0, -0.45}}, 0.05,
                         Leg, Thorax, int(b), 3);
            // The fourth pair follows the first pair's bones, reaching forward.
            if (bones[b].name[5] == '1')
                mesh.AddTube({hip, hip + Vec{0.3 * side, 0.45, 0.5}, hip + Vec{0.55 * side, 1.0, -0.45}}, 0.05, Leg,
                             Thorax, int(b), 3);
        }
    }

    // A row of round segments from the head back; no legs to speak of.
    void Caterpillar(const KindLook& look)
    {
        mesh.AddEllipsoid({0, 0.55, 0.45}, {0.24, 0.22, 0.22}, look.second, Head, 4, 6, false);
        for (double y : {0.2, -0.15})
            mesh.AddEllipsoid({0, y, 0.45}, {0.27, 0.22, 0.26}, look.body, Thorax, 4, 6, false);
        for (double y : {-0.5, -0.85, -1.2})
            mesh.AddEllipsoid({0, y, 0.45}, {0.27, 0.22, 0.26}, y == -0.85 ? look.second : look.body, Abdomen, 4, 6, false);
        Antennae({0, 0.68, 0.55}, 0.5);
    }

    // A slim body with long feelers and big folded hind legs.
    void Cricket(const KindLook& look)
    {
        const Vec headAt{0, 0.5, 0.58};
        mesh.AddEllipsoid(headAt, {0.17, 0.17, 0.17}, look.second, Head, 4, 6, false);
        mesh.AddEllipsoid({0, 0.08, 0.55}, {0.2, 0.3, 0.18}, look.second, Thorax, 4, 6, false);
        mesh.AddEllipsoid({0, -0.75, 0.55}, {0.24, 0.6, 0.2}, look.body, Abdomen, 5, 8);
        Antennae(headAt + Vec{0, 0.1, 0.05}, 1.8);
        for (size_t b = FirstLeg; b < bones.size(); ++b)
        {
            const double side = bones[b].position.x > 0 ? 1 : -1;
            const Vec hip{bones[b].position.x, bones[b].position.y, 0.45};
            if (bones[b].name[5] == '3')
                mesh.AddTube({hip, hip + Vec{0.35 * side, -0.35, 0.55}, hip + Vec{0.4 * side, -1.05, -0.45}}, 0.08,
                             look.second, Thorax, int(b), 3);
            else
                mesh.AddTube({hip, hip + Vec{0.3 * side, 0.1, 0.2}, hip + Vec{0.55 * side, 0.2, -0.45}}, 0.05, Leg, Thorax,
                             int(b), 3);
        }
    }
};

// Every bug kind of the sample data with its look; the colours follow its button picture.
const KindLook KindLooks[] = {
    {"ant", Plan::Ant, {60, 45, 35, 255}, {95, 60, 40, 255}, NoMark},
    {"militant", Plan::Ant, {150, 35, 25, 255}, {90, 25, 20, 255}, BigHead | Mandibles},
    {"bee", Plan::Bee, {240, 180, 40, 255}, {45, 35, 25, 255}, Wings},
    {"wildbee", Plan::Bee, {230, 120, 45, 255}, {70, 40, 20, 255}, Wings},
    {"bomberbee", Plan::Bee, {160, 100, 40, 255}, {240, 200, 120, 255}, Wings},
    {"wasp", Plan::Wasp, {245, 205, 40, 255}, {30, 25, 15, 255}, Wings},
    {"wasphero", Plan::Wasp, {230, 40, 150, 255}, {60, 20, 70, 255}, Wings},
    {"littlebeetle", Plan::Beetle, {50, 130, 65, 255}, {30, 60, 35, 255}, NoMark},
    {"rhinobeetle", Plan::Beetle, {95, 60, 30, 255}, {55, 35, 20, 255}, Horn},
    {"stagbeetle", Plan::Beetle, {120, 70, 40, 255}, {60, 35, 25, 255}, Mandibles},
    {"ladybird", Plan::Round, {215, 40, 30, 255}, {30, 25, 25, 255}, Spots},
    {"stinkbug", Plan::Shield, {115, 140, 40, 255}, {70, 90, 25, 255}, NoMark},
    {"toxicbug", Plan::Shield, {120, 40, 140, 255}, {80, 180, 60, 255}, NoMark},
    {"toxichero", Plan::Shield, {40, 200, 60, 255}, {20, 90, 40, 255}, Horn},
    {"beetlehero", Plan::Beetle, {30, 80, 230, 255}, {230, 190, 60, 255}, Horn | Mandibles},
    {"waterbeetle", Plan::Shield, {30, 90, 150, 255}, {20, 50, 90, 255}, NoMark},
    {"giantwaterbeetle", Plan::Shield, {90, 160, 210, 255}, {30, 70, 120, 255}, Mandibles},
    {"firefly", Plan::Beetle, {90, 60, 35, 255}, {150, 60, 40, 255}, Glow | Wings},
    {"bigbangbug", Plan::Round, {40, 30, 30, 255}, {170, 30, 25, 255}, Fuse},
    {"dragonfly", Plan::Dragonfly, {50, 130, 220, 255}, {30, 70, 140, 255}, NoMark},
    {"spider", Plan::Spider, {45, 45, 55, 255}, {80, 75, 85, 255}, NoMark},
    {"caterpillar", Plan::Caterpillar, {110, 190, 70, 255}, {60, 130, 40, 255}, NoMark},
    {"poisonpillar", Plan::Caterpillar, {160, 60, 170, 255}, {220, 200, 60, 255}, NoMark},
    {"cricket", Plan::Cricket, {90, 140, 45, 255}, {60, 95, 30, 255}, NoMark},
};

// The sample props, scenery at the world's own scale (the game loads props at scale 1): one bone
// each, with the mesh bound to it. They stand along +y, which the loader's quarter turn about x makes
// the world's up (-z).
struct Prop
{
    std::vector<Bone> bones{{"Root", "Scene_Root", {0, 0, 0}}};
    Mesh mesh{1};
};

// A toadstool about 30 units high: a pale stem under a red cap.
Prop Mushroom()
{
    Prop prop;
    prop.mesh.AddEllipsoid({0, 9, 0}, {4.5, 10, 4.5}, {225, 215, 185, 255}, 0, 6, 10);
    prop.mesh.AddEllipsoid({0, 21, 0}, {14, 7, 14}, {200, 40, 30, 255}, 0, 6, 14);
    return prop;
}

// A weathered rock lying on the ground, about 30 by 20 units and 12 high.
Prop Rock()
{
    Prop prop;
    prop.mesh.AddEllipsoid({0, 5, 0}, {15, 7, 10}, {125, 120, 110, 255}, 0, 6, 12);
    return prop;
}

// A tree stump about 16 units high: a brown trunk under a pale cut face.
Prop Stump()
{
    Prop prop;
    prop.mesh.AddEllipsoid({0, 6, 0}, {10, 10, 10}, {110, 75, 40, 255}, 0, 6, 12);
    prop.mesh.AddEllipsoid({0, 14, 0}, {9, 2, 9}, {205, 175, 120, 255}, 0, 4, 12);
    return prop;
}

// A side's hive, built along the row of its three starts (80 units apart): a low comb wall with a
// dome over each start, in honey bands under a cap of the side's colour. About 200 units long and
// 24 high.
Prop Hive(const Color& cap)
{
    Prop prop;
    const Color honey = {230, 170, 50, 255};
    const Color comb = {170, 105, 30, 255};
    prop.mesh.AddEllipsoid({0, 2, 0}, {92, 9, 12}, comb, 0, 4, 12, false);
    for (double x : {-80.0, 0.0, 80.0})
    {
        prop.mesh.AddEllipsoid({x, 6, 0}, {22, 16, 17}, honey, 0, 6, 10, true, &comb);
        prop.mesh.AddEllipsoid({x, 19, 0}, {9, 5, 9}, cap, 0, 3, 8, false);
    }
    return prop;
}

// A spike that a bug carries and shoots: a slim thorn about 3 units long along the head's axis.
Prop Spike(const Color& colour)
{
    Prop prop;
    prop.mesh.AddEllipsoid({0, 0, 0}, {0.35, 1.6, 0.35}, colour, 0, 4, 8);
    return prop;
}

// The ground of the sample fields: one bone under a flat meadow.
Prop Ground(double width, double depth)
{
    Prop prop;
    prop.mesh.AddMeadow(width, depth);
    return prop;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: generate_models <Data folder>\n");
        return 2;
    }
    const fs::path bugs = fs::path(argv[1]) / "Models" / "Bugs";
    const Mite mite;
    bool written = WriteIfChanged(bugs / "mite.z3dt", ModelText(mite.bones, "Shell", mite.mesh, "white"));
    written = WriteIfChanged(bugs / "mite_walk.zant", AnimationText(mite.bones, "Shell", 16, UprightPose(Mite::Walk))) && written;
    written = WriteIfChanged(bugs / "mite_attack.zant", AnimationText(mite.bones, "Shell", 12, UprightPose(Mite::Attack))) && written;
    written = WriteIfChanged(bugs / "mite_special.zant", AnimationText(mite.bones, "Shell", 66, UprightPose(Mite::Special))) && written;
    written = WriteIfChanged(bugs / "mite_death.zant", AnimationText(mite.bones, "Shell", 20, UprightPose(Mite::Death))) && written;
    const Ant ant;
    written = WriteIfChanged(bugs / "ant.z3dt", ModelText(ant.bones, "Shell", ant.mesh, "white")) && written;
    written = WriteIfChanged(bugs / "ant_walk.zant", AnimationText(ant.bones, "Shell", 16, UprightPose(Mite::Walk))) && written;
    for (const KindLook& look : KindLooks)
    {
        const KindModel kind(look);
        written = WriteIfChanged(bugs / "kinds" / (std::string(look.name) + ".z3dt"),
                                 ModelText(kind.bones, "Shell", kind.mesh, "white")) && written;
    }
    const fs::path props = fs::path(argv[1]) / "Models" / "Props";
    const Prop mushroom = Mushroom();
    written = WriteIfChanged(props / "mushroom_01.z3dt", ModelText(mushroom.bones, "Mushroom", mushroom.mesh, "white")) && written;
    const Prop rock = Rock();
    written = WriteIfChanged(props / "rock_01.z3dt", ModelText(rock.bones, "Rock", rock.mesh, "white")) && written;
    const Prop stump = Stump();
    written = WriteIfChanged(props / "stump_01.z3dt", ModelText(stump.bones, "Stump", stump.mesh, "white")) && written;
    const struct
    {
        const char* name;
        Color colour;
    } spikes[] = {{"caterpillar_spike", {205, 160, 110, 255}},
                  {"poisonpillar_spike", {160, 50, 160, 255}},
                  {"wasphero_spike", {220, 40, 30, 255}}};
    for (const auto& kind : spikes)
    {
        const Prop spike = Spike(kind.colour);
        written = WriteIfChanged(props / (std::string(kind.name) + ".z3dt"), ModelText(spike.bones, "Spike", spike.mesh, "white")) && written;
    }
    const Prop hives[2] = {Hive({70, 110, 230, 255}), Hive({225, 60, 45, 255})};
    for (int side = 0; side < 2; ++side)
        written = WriteIfChanged(props / ("hive_0" + std::to_string(side + 1) + ".z3dt"),
                                 ModelText(hives[side].bones, "Hive", hives[side].mesh, "white")) && written;
    const Prop ground = Ground(720, 560);
    written = WriteIfChanged(props / "ground_01.z3dt", ModelText(ground.bones, "Ground", ground.mesh, "white")) && written;

    const struct
    {
        const char* name;
        double height;
        Color petals;
    } flowers[] = {{"flower_a", 20, {230, 90, 160, 255}}, {"flower_b", 15, {250, 220, 60, 255}},
                   {"cactus_a", 30, {90, 170, 80, 255}}};
    for (const auto& kind : flowers)
    {
        const Flower flower(kind.height, kind.petals);
        const std::string name = kind.name;
        written = WriteIfChanged(props / (name + ".z3dt"), ModelText(flower.bones, "Plant", flower.mesh, "white")) && written;
        written = WriteIfChanged(props / (name + ".zant"),
                                 AnimationText(flower.bones, "Plant", Flower::BloomFrames, UprightPose(Flower::Bloom))) && written;
    }
    // The plants of a rescue field, which stand without blooming: the same stems and buds.
    for (const auto& kind : flowers)
    {
        if (std::string(kind.name) == "flower_b")
            continue; // a rescue field has no second kind of flower
        const Flower flower(kind.height, kind.petals);
        written = WriteIfChanged(props / (std::string(kind.name) + "_swap.z3dt"), ModelText(flower.bones, "Plant", flower.mesh, "white")) && written;
    }
    return written ? 0 : 1;
}
