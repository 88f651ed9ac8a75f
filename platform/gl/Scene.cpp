// Scene graph placement and the models and spheres its nodes hold.
#include "platform/gl/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvella::platform::gl
{

// Name and Picture stay this material's own.
void Material::TakeFinishOf(const Material& other)
{
    Ambient = other.Ambient;
    Diffuse = other.Diffuse;
    Emission = other.Emission;
    Specular = other.Specular;
    Shininess = other.Shininess;
    Mirror = other.Mirror;
    MirrorMap = other.MirrorMap;
    MirrorStrength = other.MirrorStrength;
}

std::size_t MaterialLibrary::Add(Material material)
{
    // A deque keeps references to its elements valid across push_back, so pointers from Find and
    // references from operator[] survive later Adds. The new material's index is size - 1.
    materials_.push_back(std::move(material));
    return materials_.size() - 1;
}

Material* MaterialLibrary::Find(std::string_view name)
{
    // Linear search; names may repeat, and the earliest wins.
    const auto found = std::find_if(
        materials_.begin(), materials_.end(), [name](const Material& m) { return m.Name == name; });
    return found == materials_.end() ? nullptr : &*found;
}

Mat4 SceneNode::LocalMatrix() const
{
    // Applied to a point right to left. Moving Translation further right would make the scale and
    // turns act on the move as well.
    return Mat4::Translation(Position) * Mat4::Turn(TurnAngle) * Mat4::Pitch(PitchAngle)
        * Mat4::Roll(RollAngle) * Mat4::Scaling(Scale);
}

Mat4 SceneNode::WorldMatrix() const
{
    // Recurses to the root with each parent's matrix on the left, so a child's placement is read
    // in its parent's frame. Nothing is cached, so each call walks the whole chain.
    return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

std::size_t MeshNode::Load(const ModelData& model, MaterialLibrary& library)
{
    // Example: a library of 3 and a model of 2 materials give first = 3, so a mesh with Material 1
    // uses number 4. Each call appends the model's materials again.
    const std::size_t first = library.Count();
    for (const ModelMaterial& source : model.Materials) {
        Material material;
        material.Name = source.Name;
        material.Diffuse = source.Diffuse;
        library.Add(std::move(material));
    }
    parts_.clear();
    for (const ModelMesh& mesh : model.Meshes)
        parts_.push_back({mesh, first + mesh.Material});
    ++generation_;
    return first;
}

ModelMesh SphereNode::Mesh() const
{
    return SphereMesh(Radius, Slices, Stacks);
}

std::array<float, 4> SphereNode::ShapeKey() const
{
    // The fourth value tells shapes apart (sphere 0, cylinder 1), so a sphere and a cylinder with
    // the same three numbers never share a key.
    return {Radius, static_cast<float>(Slices), static_cast<float>(Stacks), 0};
}

ModelMesh CylinderNode::Mesh() const
{
    return CylinderMesh(Radius, Height, Slices);
}

std::array<float, 4> CylinderNode::ShapeKey() const
{
    return {Radius, Height, static_cast<float>(Slices), 1};
}

ModelMesh CylinderMesh(float radius, float height, int slices)
{
    slices = std::max(slices, 3);
    ModelMesh mesh;
    for (int rim = 0; rim < 2; ++rim)
        for (int j = 0; j <= slices; ++j) {
            const double around = 2 * std::numbers::pi * j / slices;
            // At j = slices the angle is a full turn, so the seam gets a second column of
            // vertices, with u = 1 beside u = 0. As the angle grows, the outward normal carries +x
            // towards -z.
            const Vec3 n {static_cast<float>(std::cos(around)), 0, static_cast<float>(-std::sin(around))};
            // Rim 0 is the top edge at +height/2 with v = 0; rim 1 is the bottom with v = 1.
            mesh.Positions.push_back(n * radius + Vec3 {0, rim == 0 ? height / 2 : -height / 2, 0});
            mesh.Normals.push_back(n);
            mesh.TexCoords.push_back({static_cast<float>(j) / slices, static_cast<float>(rim)});
        }
    const auto ring = static_cast<std::uint32_t>(slices + 1);
    // With 16 slices: a ring of 17, 34 vertices and 32 triangles. Quad j joins top j and j + 1
    // with bottom j + 17 and j + 18.
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
        const std::uint32_t top = j;
        const std::uint32_t bottom = j + ring;
        // Anticlockwise seen from outside: the angle grows anticlockwise seen from above.
        mesh.Indices.insert(mesh.Indices.end(), {top, bottom, bottom + 1, top, bottom + 1, top + 1});
    }
    return mesh;
}

ModelMesh SphereMesh(float radius, int slices, int stacks)
{
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    ModelMesh mesh;
    for (int i = 0; i <= stacks; ++i) {
        // polar runs from 0 at the top pole (y = radius) to pi at the bottom, and v runs from 0 to
        // 1 with it.
        const double polar = std::numbers::pi * i / stacks;
        for (int j = 0; j <= slices; ++j) {
            const double around = 2 * std::numbers::pi * j / slices;
            const Vec3 n {static_cast<float>(std::sin(polar) * std::cos(around)),
                static_cast<float>(std::cos(polar)), static_cast<float>(std::sin(polar) * std::sin(around))};
            mesh.Positions.push_back(n * radius);
            mesh.Normals.push_back(n);
            mesh.TexCoords.push_back({static_cast<float>(j) / slices, static_cast<float>(i) / stacks});
        }
    }
    const auto ring = static_cast<std::uint32_t>(slices + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(stacks); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
            // 16 by 16 gives 289 vertices and 512 triangles. All the vertices of a pole ring share
            // one point, so one triangle of each quad next to a pole has zero area.
            const std::uint32_t a = i * ring + j;
            const std::uint32_t b = a + ring;
            mesh.Indices.insert(
                mesh.Indices.end(), {a, a + 1, b, a + 1, b + 1, b}); // anticlockwise seen from outside
        }
    return mesh;
}

} // namespace korvella::platform::gl
