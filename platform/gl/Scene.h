// A small scene graph for the 3D views: dummies that place, scale and turn their children,
// meshes from model files, spheres, one omni light, a camera and screen-space sprites, with
// a library of materials. Game code builds and moves these; only the viewer talks to OpenGL.
#pragma once

#include "platform/gl/GlMath.h"
#include "platform/gl/Model.h"
#include "platform/gl/Texture.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvella::platform::gl
{

enum class Reflection {
    None,
    CubeMap, // the surroundings mirrored through a six-sided map
    SphereMap, // the same faked with one picture, where cube maps are not offered
};

struct Material {
    std::string Name;
    Color4 Ambient = Color4::Grey(0.2f);
    Color4 Diffuse = Color4::Grey(0.8f);
    Color4 Emission = Color4::Grey(0);
    Color4 Specular = Color4::Grey(0);
    float Shininess = 0; // 0..128
    std::shared_ptr<Texture> Picture; // modulated by the lighting when set
    Reflection Mirror = Reflection::None;
    std::shared_ptr<Texture> MirrorMap; // a cube map, or a picture for the sphere map
    float MirrorStrength = 0.35f; // 0 none .. 1 a perfect mirror

    // Everything but the name and the picture: how a surface reflects light and its
    // surroundings, to give one surface the finish of another.
    void TakeFinishOf(const Material& other);
};

class MaterialLibrary
{
public:
    std::size_t Add(Material material);
    std::size_t Count() const { return materials_.size(); }
    Material& operator[](std::size_t index) { return materials_.at(index); }
    const Material& operator[](std::size_t index) const { return materials_.at(index); }
    // The first material of that name, or null.
    Material* Find(std::string_view name);

private:
    std::deque<Material> materials_;
};

class SceneNode
{
public:
    SceneNode() = default;
    virtual ~SceneNode() = default;
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    Vec3 Position;
    Vec3 Scale {1, 1, 1};
    double TurnAngle = 0; // degrees about the vertical axis (see TurnAboutVertical)
    double PitchAngle = 0; // degrees about the x axis, by the right-hand rule
    double RollAngle = 0; // degrees about the z axis, by the right-hand rule
    bool Visible = true; // a hidden node hides its children too

    template<class Node, class... Args> Node& Add(Args&&... args)
    {
        auto node = std::make_unique<Node>(std::forward<Args>(args)...);
        Node& added = *node;
        node->parent_ = this;
        children_.push_back(std::move(node));
        return added;
    }
    const std::vector<std::unique_ptr<SceneNode>>& Children() const { return children_; }
    const SceneNode* Parent() const { return parent_; }

    // Scale, then roll, pitch and turn, then move: the node's own placement within its parent.
    Mat4 LocalMatrix() const;
    // The placement within the scene, through every parent.
    Mat4 WorldMatrix() const;
    Vec3 WorldPosition() const { return WorldMatrix().TransformPoint({0, 0, 0}); }

private:
    SceneNode* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneNode>> children_;
};

// Places its children; draws nothing.
class Dummy : public SceneNode
{
};

// A model; its meshes take materials of the scene's library.
class MeshNode : public SceneNode
{
public:
    // Takes the model's meshes and adds its materials to `library` in the model's order, so
    // the first becomes material number Count() before the call. Returns that first number.
    std::size_t Load(const ModelData& model, MaterialLibrary& library);

    struct Part {
        ModelMesh Mesh;
        std::size_t Material = 0; // in the library
    };
    const std::vector<Part>& Parts() const { return parts_; }
    // Changed whenever Load runs, so a viewer knows to upload the meshes again.
    unsigned Generation() const { return generation_; }

private:
    std::vector<Part> parts_;
    unsigned generation_ = 0;
};

// A shape made in code with one material: the viewer asks for its mesh again whenever its
// ShapeKey changes.
class SolidNode : public SceneNode
{
public:
    Material Surface;
    virtual ModelMesh Mesh() const = 0;
    virtual std::array<float, 4> ShapeKey() const = 0;
};

class SphereNode : public SolidNode
{
public:
    float Radius = 0.5f;
    int Slices = 16;
    int Stacks = 16;
    ModelMesh Mesh() const override;
    std::array<float, 4> ShapeKey() const override;
};

// The side of an upright cylinder round the y axis, without its ends; the picture wraps once
// round it (u) from its top edge to its bottom (v). Lay it down with a roll or pitch.
class CylinderNode : public SolidNode
{
public:
    float Radius = 0.5f;
    float Height = 1;
    int Slices = 16;
    ModelMesh Mesh() const override;
    std::array<float, 4> ShapeKey() const override;
};

struct OmniLight {
    Vec3 Position {0, 100, 0};
    Color4 Ambient = Color4::Grey(0);
    Color4 Diffuse = Color4::Grey(1);
    Color4 Specular = Color4::Grey(1);
};

struct Camera {
    Vec3 Position {0, 0, 10};
    const SceneNode* Target = nullptr; // looks at the scene's origin when none
    Lens Optics;
};

enum class SpriteLayer {
    Behind, // drawn before the 3D objects, which cover it
    InFront, // drawn over them
};

// A picture on the screen plane, in the view's pixels (y down), centred on (CentreX, CentreY).
// Its texture's alpha says what shows through.
struct Sprite {
    std::shared_ptr<Texture> Picture;
    float CentreX = 0;
    float CentreY = 0;
    float Width = 0;
    float Height = 0;
    SpriteLayer Layer = SpriteLayer::InFront;
    bool Visible = true;
};

struct Scene {
    Color4 Background = Color4::Grey(0);
    Color4 AmbientLight = Color4::Grey(0.2f); // lights everything a little, lamp or not
    OmniLight Light;
    Camera View;
    MaterialLibrary Materials;
    Dummy Root;
    std::deque<Sprite> Sprites; // drawn in order within their layer

    Sprite& AddSprite(Sprite sprite)
    {
        Sprites.push_back(std::move(sprite));
        return Sprites.back();
    }
};

// A UV sphere as a mesh: Stacks + 1 rings of Slices + 1 vertices, poles included; its
// triangles wind anticlockwise seen from outside, as model files expect.
ModelMesh SphereMesh(float radius, int slices, int stacks);
// The side of a cylinder round the y axis, centred on the origin, `slices` + 1 vertices a rim.
ModelMesh CylinderMesh(float radius, float height, int slices);

} // namespace korvella::platform::gl
