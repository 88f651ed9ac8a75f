// Model files through assimp, from and to memory.
#include "platform/gl/Model.h"

#include "platform/gl/GlContext.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <memory>

namespace korvella::platform::gl
{

namespace
{

// Given to assimp as the widest angle between faces whose normals are still averaged.
constexpr float kCreaseAngleDegrees = 40.0f;

// Positions, Normals and TexCoords get one entry per vertex, so they stay the same length.
// Material keeps assimp's index, which matches ModelData::Materials because LoadModel copies the
// materials in the scene's order.
ModelMesh ReadMesh(const aiMesh& mesh)
{
    ModelMesh out;
    out.Material = mesh.mMaterialIndex;
    out.Positions.reserve(mesh.mNumVertices);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        const aiVector3D& p = mesh.mVertices[v];
        out.Positions.push_back({p.x, p.y, p.z});
        // A mesh without normals, or without a first texture channel, gives every vertex (0, 1, 0)
        // or (0, 0).
        const aiVector3D n = mesh.mNormals ? mesh.mNormals[v] : aiVector3D(0, 1, 0);
        out.Normals.push_back({n.x, n.y, n.z});
        const aiVector3D t = mesh.mTextureCoords[0] ? mesh.mTextureCoords[0][v] : aiVector3D(0, 0, 0);
        // Files count v upwards from the picture's bottom row; our textures count from the top.
        out.TexCoords.push_back({t.x, 1.0f - t.y});
    }
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3)
            continue; // points and lines left over after triangulation draw nothing
        out.Indices.insert(out.Indices.end(), face.mIndices, face.mIndices + 3);
    }
    return out;
}

} // namespace

ModelData LoadModel(std::span<const std::uint8_t> bytes, std::string_view formatHint, std::string_view name)
{
    // The importer owns the scene it returns and frees it at the end of this function, so
    // everything is copied into ModelData first.
    Assimp::Importer importer;
    // Normals are made anew from the shape: edges sharper than the crease angle stay sharp
    // (frets, pocket walls), gentler ones are smoothed (the bowl, the cone), whatever smoothing
    // the file format could or could not record.
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_NORMALS);
    importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, kCreaseAngleDegrees);
    // Copied because a string_view need not end in a null character, and the importer takes a C
    // string.
    const std::string hint(formatHint);
    // RemoveComponent, with the flag set above, strips the file's normals so GenSmoothNormals
    // rebuilds every one. Triangulate splits polygons, PreTransformVertices bakes node placements
    // into the vertices, and JoinIdenticalVertices merges equal vertices so triangles share
    // indices.
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(),
        aiProcess_RemoveComponent | aiProcess_Triangulate | aiProcess_PreTransformVertices
            | aiProcess_GenSmoothNormals | aiProcess_JoinIdenticalVertices,
        hint.c_str());
    // An incomplete scene, or one without a root node, is rejected like unreadable bytes.
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode)
        throw GlError(std::string(name) + ": not a readable model (" + importer.GetErrorString() + ")");
    ModelData model;
    // Only the name and diffuse colour are read. A material lacking either keeps ModelMaterial's
    // default (an empty name, grey 0.8), and alpha is always 1.
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        const aiMaterial& material = *scene->mMaterials[m];
        ModelMaterial out;
        aiString materialName;
        if (material.Get(AI_MATKEY_NAME, materialName) == AI_SUCCESS)
            out.Name = materialName.C_Str();
        aiColor3D diffuse;
        if (material.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS)
            out.Diffuse = {diffuse.r, diffuse.g, diffuse.b, 1};
        model.Materials.push_back(std::move(out));
    }
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        model.Meshes.push_back(ReadMesh(*scene->mMeshes[m]));
    return model;
}

namespace
{

// 3DS files stand their models on the z axis; the reader turns them back to our y-up frame.
aiVector3D ZUp(Vec3 p)
{
    // A quarter turn about x: (0, 1, 0), our up, becomes (0, 0, 1). Being a turn, not a mirror, it
    // keeps the triangles' winding.
    return {p.X, -p.Z, p.Y};
}

// Runs over every mesh before BuildScene, so a refused model throws before any assimp object is
// allocated.
void CheckWritable(const ModelData& model)
{
    for (const ModelMesh& mesh : model.Meshes) {
        // 3DS indices are 16 bits wide, so a mesh holds at most 65535 vertices.
        if (mesh.Positions.size() > 65535)
            throw GlError("a 3DS mesh holds at most 65535 vertices");
        if (mesh.Material >= model.Materials.size())
            throw GlError("a mesh names a material the model does not have");
        for (std::uint32_t index : mesh.Indices)
            if (index >= mesh.Positions.size())
                throw GlError("a mesh's triangle names a vertex the mesh does not have");
    }
}

// Assimp's scene owns what it points to and frees it when it goes.
std::unique_ptr<aiScene> BuildScene(const ModelData& model)
{
    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = static_cast<unsigned>(model.Materials.size());
    // The () zero-fills the pointer array, so if a later allocation throws, the scene's destructor
    // finds null slots rather than garbage.
    scene->mMaterials = new aiMaterial*[scene->mNumMaterials]();
    for (std::size_t m = 0; m < model.Materials.size(); ++m) {
        auto* material = new aiMaterial();
        const aiString name(model.Materials[m].Name);
        material->AddProperty(&name, AI_MATKEY_NAME);
        const Color4& d = model.Materials[m].Diffuse;
        const aiColor3D diffuse(d.R, d.G, d.B);
        material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
        scene->mMaterials[m] = material;
    }
    scene->mNumMeshes = static_cast<unsigned>(model.Meshes.size());
    scene->mMeshes = new aiMesh*[scene->mNumMeshes]();
    for (std::size_t m = 0; m < model.Meshes.size(); ++m) {
        const ModelMesh& in = model.Meshes[m];
        auto* mesh = new aiMesh();
        // Stored in the scene right after allocation, so the scene frees it whatever happens next.
        scene->mMeshes[m] = mesh;
        mesh->mMaterialIndex = static_cast<unsigned>(in.Material);
        mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        mesh->mNumVertices = static_cast<unsigned>(in.Positions.size());
        mesh->mVertices = new aiVector3D[mesh->mNumVertices];
        mesh->mNormals = new aiVector3D[mesh->mNumVertices];
        mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
        mesh->mNumUVComponents[0] = 2;
        for (std::size_t v = 0; v < in.Positions.size(); ++v) {
            mesh->mVertices[v] = ZUp(in.Positions[v]);
            // A missing normal becomes y-up (0, 1, 0), which ZUp turns into (0, 0, 1).
            mesh->mNormals[v] = ZUp(v < in.Normals.size() ? in.Normals[v] : Vec3 {0, 1, 0});
            const auto t = v < in.TexCoords.size() ? in.TexCoords[v] : std::array<float, 2> {0, 0};
            // Undoes LoadModel's flip of v, so a model written and read back keeps its texture
            // coordinates.
            mesh->mTextureCoords[0][v] = aiVector3D(t[0], 1.0f - t[1], 0);
        }
        // Integer division: 7 indices give 2 faces, and the seventh index is not written.
        mesh->mNumFaces = static_cast<unsigned>(in.Indices.size() / 3);
        mesh->mFaces = new aiFace[mesh->mNumFaces];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            aiFace& face = mesh->mFaces[f];
            face.mNumIndices = 3;
            face.mIndices = new unsigned[3];
            for (unsigned k = 0; k < 3; ++k)
                face.mIndices[k] = in.Indices[f * 3 + k];
        }
    }
    // A single root node lists every mesh by number and has no transform of its own, so the
    // vertices are written where they already are.
    scene->mRootNode = new aiNode("model");
    scene->mRootNode->mNumMeshes = scene->mNumMeshes;
    scene->mRootNode->mMeshes = new unsigned[scene->mNumMeshes];
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        scene->mRootNode->mMeshes[m] = m;
    return scene;
}

} // namespace

std::vector<std::uint8_t> Write3ds(const ModelData& model)
{
    CheckWritable(model);
    const std::unique_ptr<aiScene> scene = BuildScene(model);
    Assimp::Exporter exporter;
    const aiExportDataBlob* blob = exporter.ExportToBlob(scene.get(), "3ds");
    if (!blob)
        throw GlError(std::string("the model cannot be written as 3DS: ") + exporter.GetErrorString());
    // The blob belongs to the exporter and goes with it, so its bytes are copied out before
    // returning.
    const auto* data = static_cast<const std::uint8_t*>(blob->data);
    return {data, data + blob->size};
}

} // namespace korvella::platform::gl
