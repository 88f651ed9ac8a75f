// 3D models as plain data: triangle meshes with their materials, read from and written to the
// bytes of a model file through assimp. No OpenGL is needed here, so the asset generator and
// tests use it as well as the scene.
#pragma once

#include "platform/gl/GlMath.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvella::platform::gl
{

struct Color4 {
    float R = 0;
    float G = 0;
    float B = 0;
    float A = 1;
    static constexpr Color4 Grey(float level) { return {level, level, level, 1}; }
    friend bool operator==(const Color4&, const Color4&) = default;
};

struct ModelMaterial {
    std::string Name;
    Color4 Diffuse = Color4::Grey(0.8f);
};

// One mesh of a model: every vertex has a position, a normal and a texture coordinate; three
// indices a triangle. All of one material.
struct ModelMesh {
    std::vector<Vec3> Positions;
    std::vector<Vec3> Normals;
    std::vector<std::array<float, 2>> TexCoords;
    std::vector<std::uint32_t> Indices;
    std::size_t Material = 0; // index into ModelData::Materials
};

struct ModelData {
    std::vector<ModelMaterial> Materials;
    std::vector<ModelMesh> Meshes;
};

// Reads a model file (3DS, or any format assimp reads, named by `formatHint` such as "3ds")
// from memory, every node's placement applied to its vertices. Throws GlError naming `name`
// when the bytes are not a model.
ModelData LoadModel(std::span<const std::uint8_t> bytes, std::string_view formatHint, std::string_view name);

// Writes `model` as a 3DS file (standing on its z axis, as the format has it; material names
// come back from the file with their number appended: "disk" as "disk_0"). The format stores no placement of
// its own that survives assimp's writer, so the vertices must already be where they belong; meshes with more
// than 65535 vertices are refused (GlError), as the format cannot index them.
std::vector<std::uint8_t> Write3ds(const ModelData& model);

} // namespace korvella::platform::gl
