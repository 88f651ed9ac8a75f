/*
 * Round-trips a two-material model through Write3ds and LoadModel, checking that material order,
 * vertex heights, normals and triangle count survive. Names are compared by prefix and triangles
 * are summed over all meshes, so the loader may rename materials or regroup meshes. A buffer that
 * is not a model must raise GlError naming the file, and a mesh with too many vertices must be
 * refused when writing.
 */
#include "platform/gl/Model.h"

#include "platform/gl/GlContext.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace korvella::platform::gl
{
namespace
{

// Two quads, one per material, the second lifted and moved aside.
ModelData TwoQuads()
{
    ModelData model;
    model.Materials = {{"disk", Color4::Grey(1)}, {"gold", {1, 0.8f, 0.2f, 1}}};
    for (std::size_t m = 0; m < 2; ++m) {
        ModelMesh mesh;
        // The second quad, material 1, is raised and shifted by 3, lying at y = 3 with x from 3 to
        // 4.
        const float lift = static_cast<float>(m) * 3;
        mesh.Positions = {{0 + lift, lift, 0}, {1 + lift, lift, 0}, {1 + lift, lift, 1}, {0 + lift, lift, 1}};
        mesh.Normals.assign(4, {0, 1, 0});
        mesh.TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Two triangles share the diagonal from vertex 0 to vertex 2.
        mesh.Indices = {0, 2, 1, 0, 3, 2}; // counter-clockwise seen from above
        mesh.Material = m;
        model.Meshes.push_back(mesh);
    }
    return model;
}

TEST(Model, ThreeDsKeepsMaterialsInOrderAndVerticesInPlace)
{
    const std::vector<std::uint8_t> file = Write3ds(TwoQuads());
    ASSERT_GT(file.size(), 100u);
    EXPECT_EQ(file[0], 0x4D); // the 3DS main chunk
    EXPECT_EQ(file[1], 0x4D);

    const ModelData back = LoadModel(file, "3ds", "quads.3ds");
    ASSERT_GE(back.Materials.size(), 2u);
    // rfind with position 0 tests for a prefix, so a loaded name may carry extra characters.
    EXPECT_EQ(back.Materials[0].Name.rfind("disk", 0), 0u);
    EXPECT_EQ(back.Materials[1].Name.rfind("gold", 0), 0u);
    float highest = -1;
    std::size_t triangles = 0;
    for (const ModelMesh& mesh : back.Meshes) {
        triangles += mesh.Indices.size() / 3;
        for (std::size_t v = 0; v < mesh.Positions.size(); ++v) {
            highest = std::max(highest, mesh.Positions[v].Y);
            // Only material 1's vertices were lifted, so any mesh using it must sit exactly at y =
            // 3.
            if (mesh.Material == 1) {
                EXPECT_NEAR(mesh.Positions[v].Y, 3, 1e-4);
            }
            EXPECT_NEAR(mesh.Normals[v].Y, 1, 1e-3); // flat quads face up
        }
    }
    // Four triangles in all, however the loader splits them into meshes.
    EXPECT_EQ(triangles, 4u);
    EXPECT_NEAR(highest, 3, 1e-4);
}

TEST(Model, GarbageIsAnErrorNamingTheFile)
{
    // The buffer holds 200 repeated bytes that do not form a model.
    const std::vector<std::uint8_t> garbage(200, 0x5A);
    try {
        LoadModel(garbage, "3ds", "broken.3ds");
        FAIL() << "garbage loaded";
    } catch (const GlError& error) {
        // The error text must include the name passed to LoadModel, not just describe the fault.
        EXPECT_NE(std::string(error.what()).find("broken.3ds"), std::string::npos);
    }
}

TEST(Model, TooManyVerticesForTheFormatAreRefused)
{
    ModelData model;
    model.Materials = {{"only", Color4::Grey(1)}};
    ModelMesh mesh;
    // The count 70000 exceeds the 65535 that a 3DS vertex count can hold in 16 bits; the mesh need
    // not be valid beyond that.
    mesh.Positions.assign(70000, {0, 0, 0});
    mesh.Indices = {0, 1, 2};
    model.Meshes.push_back(mesh);
    EXPECT_THROW(Write3ds(model), GlError);
}

} // namespace
} // namespace korvella::platform::gl
