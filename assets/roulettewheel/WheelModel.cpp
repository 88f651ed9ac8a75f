// Building the wheel from lathe profiles, boxes and prisms laid out by the wheel's shape.
#include "assets/roulettewheel/WheelModel.h"

#include "games/machines/roulette/RouletteWheelModel.h"
#include "platform/gl/Scene.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace korvella
{

namespace
{

using platform::gl::ModelData;
using platform::gl::ModelMesh;
using platform::gl::Vec3;
using namespace wheel;

constexpr double kDegree = std::numbers::pi / 180;
// Three lathe segments to a pocket keep the rings round at the view's size; the sectors are
// in the disk picture, so they need no edges of their own.
constexpr int kLatheSegments = kPocketCount * 3;
constexpr std::size_t kDisk = 0;
constexpr std::size_t kGold = 1;

// A point of the wheel's frame at radius r, height y and angle a (degrees, anticlockwise from
// +x seen from above).
Vec3 At(double r, double y, double a)
{
    return {static_cast<float>(r * std::cos(a * kDegree)), static_cast<float>(y),
        static_cast<float>(-r * std::sin(a * kDegree))};
}

std::array<float, 2> TopProjection(Vec3 p)
{
    const auto scale = static_cast<float>(0.5 / kDiskPictureRadius);
    return {0.5f + p.X * scale, 0.5f + p.Z * scale};
}

// Adds a triangle facing `outside` (any vector pointing away from the solid).
void AddTriangle(ModelMesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 outside)
{
    const Vec3 normal = platform::gl::Cross(b - a, c - a);
    if (platform::gl::Dot(normal, outside) < 0)
        std::swap(b, c);
    const Vec3 unit = platform::gl::Normalized(platform::gl::Cross(b - a, c - a));
    for (Vec3 p : {a, b, c}) {
        mesh.Indices.push_back(static_cast<std::uint32_t>(mesh.Positions.size()));
        mesh.Positions.push_back(p);
        mesh.Normals.push_back(unit);
        mesh.TexCoords.push_back(TopProjection(p));
    }
}

void AddQuad(ModelMesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outside)
{
    AddTriangle(mesh, a, b, c, outside);
    AddTriangle(mesh, a, c, d, outside);
}

// A surface of revolution: the profile's points (radius, height) turned round the vertical
// axis. Walking the profile, the open air lies on the left in the (radius, height) plane.
void AddLathe(
    ModelMesh& mesh, const std::vector<std::pair<double, double>>& profile, int segments = kLatheSegments)
{
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const auto [r0, y0] = profile[i];
        const auto [r1, y1] = profile[i + 1];
        const double airR = y1 - y0; // the profile's direction turned a quarter to the right
        const double airY = -(r1 - r0);
        for (int s = 0; s < segments; ++s) {
            const double a0 = 360.0 * s / segments;
            const double a1 = 360.0 * (s + 1) / segments;
            const double mid = (a0 + a1) / 2;
            const Vec3 air = At(airR, 0, mid) + Vec3 {0, static_cast<float>(airY), 0};
            AddQuad(mesh, At(r0, y0, a0), At(r0, y0, a1), At(r1, y1, a1), At(r1, y1, a0), air);
        }
    }
}

// A solid from a bottom and a top outline of four corners each (corner i of the top above
// corner i of the bottom), closed at the top; the bottom stays open, it sits on the wheel.
void AddBlock(ModelMesh& mesh, const std::array<Vec3, 4>& bottom, const std::array<Vec3, 4>& top)
{
    Vec3 centre;
    for (int i = 0; i < 4; ++i)
        centre = centre + (bottom[static_cast<std::size_t>(i)] + top[static_cast<std::size_t>(i)]) * 0.125f;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t j = (i + 1) % 4;
        const Vec3 middle = (bottom[i] + bottom[j] + top[i] + top[j]) * 0.25f;
        AddQuad(mesh, bottom[i], bottom[j], top[j], top[i], middle - centre);
    }
    AddQuad(mesh, top[0], top[1], top[2], top[3], {0, 1, 0});
}

// The fret between a pocket and the next: a thin wall across the pocket ring, slightly
// rounded at its top by a narrower crest.
void AddFret(ModelMesh& mesh, double angle)
{
    const double halfAngleInner = kFretHalfWidth / kPocketsInner / kDegree;
    const double halfAngleOuter = kFretHalfWidth / kNumbersInner / kDegree;
    const double inner = kPocketsInner - 0.02;
    const double outer = kNumbersInner + 0.02;
    const double floor = kPocketFloorHeight - 0.05;
    const std::array<Vec3, 4> bottom {At(inner, floor, angle - halfAngleInner),
        At(outer, floor, angle - halfAngleOuter), At(outer, floor, angle + halfAngleOuter),
        At(inner, floor, angle + halfAngleInner)};
    const std::array<Vec3, 4> top {At(inner, kFretHeight + 0.08, angle - halfAngleInner * 0.6),
        At(outer, kFretHeight, angle - halfAngleOuter * 0.6),
        At(outer, kFretHeight, angle + halfAngleOuter * 0.6),
        At(inner, kFretHeight + 0.08, angle + halfAngleInner * 0.6)};
    AddBlock(mesh, bottom, top);
}

// A deflector: a diamond standing on the apron, its top a little smaller than its foot.
void AddDeflector(ModelMesh& mesh, const TDeflector& deflector)
{
    const double r = kDeflectorRadius;
    const double alongDegrees = deflector.AlongPath / r / kDegree;
    const double foot = SurfaceHeight(r) - 0.08;
    const double top = SurfaceHeight(r) + deflector.Height;
    const auto outline = [&](double y, double shrink) -> std::array<Vec3, 4> {
        return {At(r - deflector.AcrossPath * shrink, y, deflector.Angle),
            At(r, y, deflector.Angle - alongDegrees * shrink),
            At(r + deflector.AcrossPath * shrink, y, deflector.Angle),
            At(r, y, deflector.Angle + alongDegrees * shrink)};
    };
    AddBlock(mesh, outline(foot, 1.0), outline(top, 0.55));
}

// Meshes of at most 65535 vertices each, as model files can hold.
void Split(ModelData& model, ModelMesh mesh, std::size_t material)
{
    constexpr std::size_t kMaxTriangles = 65535 / 3;
    for (std::size_t first = 0; first < mesh.Indices.size() / 3; first += kMaxTriangles) {
        ModelMesh part;
        part.Material = material;
        const std::size_t last = std::min(mesh.Indices.size() / 3, first + kMaxTriangles);
        for (std::size_t t = first; t < last; ++t)
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint32_t v = mesh.Indices[t * 3 + k];
                part.Indices.push_back(static_cast<std::uint32_t>(part.Positions.size()));
                part.Positions.push_back(mesh.Positions[v]);
                part.Normals.push_back(mesh.Normals[v]);
                part.TexCoords.push_back(mesh.TexCoords[v]);
            }
        model.Meshes.push_back(std::move(part));
    }
}

} // namespace

ModelData MakeWheelModel()
{
    ModelData model;
    model.Materials = {{"disk", platform::gl::Color4::Grey(1)}, {"gold", {0.85f, 0.68f, 0.3f, 1}}};

    ModelMesh disk;
    // The bowl from the outer skirt over the rim, down the ball track and the apron; the
    // rotor's edge, the number ring, the pockets and the cone up to the centre piece.
    AddLathe(disk,
        {{kRimOuter, -0.6}, {kRimOuter, kRimHeight - 0.15}, {kRimOuter - 0.15, kRimHeight},
            {kRimInner + 0.1, kRimHeight}, {kRimInner, kRimHeight - 0.1}, {kRimInner, kTrackOuterHeight},
            {kTrackInner, kTrackInnerHeight}, {kApronInner, kApronInnerHeight},
            {kApronInner, kApronInnerHeight - 0.2}, {kRotorOuter, kApronInnerHeight - 0.2},
            {kRotorOuter, kRotorOuterHeight}, {kNumbersInner, kNumbersInnerHeight},
            {kNumbersInner, kPocketFloorHeight}, {kPocketsInner, kPocketFloorHeight},
            {kPocketsInner, kConeFootHeight}, {kPocketsInner - 0.3, 0.75},
            {kConeTop + 0.6, kConeTopHeight - 0.25}, {kConeTop, kConeTopHeight}, {0.0, kConeTopHeight}});

    ModelMesh gold;
    for (int position = 0; position < kPocketCount; ++position)
        AddFret(gold, FretAngle(position));
    for (const TDeflector& deflector : Deflectors())
        AddDeflector(gold, deflector);
    // The bead round the cone's foot and the ring on the rotor's edge.
    AddLathe(gold,
        {{kPocketsInner + 0.02, kConeFootHeight - 0.05}, {kPocketsInner - 0.12, kConeFootHeight + 0.1},
            {kPocketsInner - 0.3, kConeFootHeight + 0.2}});
    AddLathe(gold,
        {{kRotorOuter + 0.02, kRotorOuterHeight - 0.02}, {kRotorOuter - 0.08, kRotorOuterHeight + 0.06},
            {kRotorOuter - 0.2, kRotorOuterHeight + 0.02}});

    Split(model, std::move(disk), kDisk);
    Split(model, std::move(gold), kGold);
    return model;
}

ModelData MakeCentrePieceModel()
{
    ModelData model;
    model.Materials = {{"turret", {0.85f, 0.68f, 0.3f, 1}}};
    ModelMesh mesh;
    // The spindle: a domed foot, a waist and a finial.
    AddLathe(mesh,
        {{kConeTop + 0.05, kConeTopHeight - 0.05}, {1.3, kConeTopHeight + 0.12}, {0.8, 2.2}, {0.45, 2.35},
            {0.3, 2.6}, {0.42, 2.75}, {0.42, 2.85}, {0.22, 3.0}, {0.16, 3.5}, {0.3, 3.65}, {0.3, 3.75},
            {0.0, 4.05}},
        48);
    // Four arms with a knob at each end, over the cone.
    constexpr double kArmHeight = 2.8;
    constexpr double kArmLength = 3.1;
    constexpr double kArmRadius = 0.1;
    for (int arm = 0; arm < 4; ++arm) {
        const double angle = 45.0 + 90.0 * arm;
        const double side = kArmRadius / kArmLength / kDegree;
        const std::array<Vec3, 4> bottom {At(0.3, kArmHeight - kArmRadius, angle - 12),
            At(kArmLength, kArmHeight - kArmRadius, angle - side),
            At(kArmLength, kArmHeight - kArmRadius, angle + side),
            At(0.3, kArmHeight - kArmRadius, angle + 12)};
        std::array<Vec3, 4> top = bottom;
        for (Vec3& p : top)
            p.Y = static_cast<float>(kArmHeight + kArmRadius);
        AddBlock(mesh, bottom, top);
        AddQuad(mesh, bottom[0], bottom[1], bottom[2], bottom[3], {0, -1, 0});
        const ModelMesh knob = platform::gl::SphereMesh(0.22f, 10, 8);
        const Vec3 centre = At(kArmLength + 0.1, kArmHeight, angle);
        const auto base = static_cast<std::uint32_t>(mesh.Positions.size());
        for (std::size_t v = 0; v < knob.Positions.size(); ++v) {
            mesh.Positions.push_back(knob.Positions[v] + centre);
            mesh.Normals.push_back(knob.Normals[v]);
            mesh.TexCoords.push_back(TopProjection(knob.Positions[v] + centre));
        }
        for (std::uint32_t index : knob.Indices)
            mesh.Indices.push_back(base + index);
    }
    Split(model, std::move(mesh), 0);
    return model;
}

} // namespace korvella
