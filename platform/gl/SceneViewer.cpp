// Drawing a scene with OpenGL's fixed lighting pipeline into a framebuffer, and reading it back.
#include "platform/gl/SceneViewer.h"

#include "platform/gl/GlContext.h"
#include "platform/gl/GlHeaders.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace korvella::platform::gl
{

namespace
{

// One mesh uploaded to the graphics memory: interleaved position, normal, texture coordinate.
struct GpuMesh {
    // Names start at zero to mean "not created yet": Upload generates them on first use and reuses
    // them afterwards, and the destructor passes them to glDeleteBuffers, which ignores zero
    // names.
    GLuint Vertices = 0;
    GLuint Indices = 0;
    GLsizei IndexCount = 0;
    // The MeshNode generation this upload was made from; MeshesOf compares it to decide on a
    // re-upload. Solid meshes leave it at zero and are tracked through SolidShapes instead.
    unsigned Generation = 0;

    GpuMesh() = default;
    // Copying is deleted because two copies would delete the same buffer names twice.
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh()
    {
        glDeleteBuffers(1, &Vertices);
        glDeleteBuffers(1, &Indices);
    }

    // Builds one interleaved array of eight floats per vertex (position, normal, texture
    // coordinate), so 3 positions give 24 floats or 96 bytes. The vertex count comes from
    // Positions alone.
    void Upload(const ModelMesh& mesh)
    {
        std::vector<float> interleaved;
        interleaved.reserve(mesh.Positions.size() * 8);
        for (std::size_t v = 0; v < mesh.Positions.size(); ++v) {
            const Vec3 p = mesh.Positions[v];
            // Shorter Normals or TexCoords arrays are never read past their end: missing normals
            // point up along y and missing coordinates are (0, 0).
            const Vec3 n = v < mesh.Normals.size() ? mesh.Normals[v] : Vec3 {0, 1, 0};
            const auto t = v < mesh.TexCoords.size() ? mesh.TexCoords[v] : std::array<float, 2> {0, 0};
            interleaved.insert(interleaved.end(), {p.X, p.Y, p.Z, n.X, n.Y, n.Z, t[0], t[1]});
        }
        if (!Vertices)
            glGenBuffers(1, &Vertices);
        if (!Indices)
            glGenBuffers(1, &Indices);
        // On a re-upload, glBufferData replaces the existing buffers' whole storage rather than
        // creating new buffers.
        glBindBuffer(GL_ARRAY_BUFFER, Vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
            interleaved.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Indices);
        // Indices are 32-bit, which is what GL_UNSIGNED_INT in Draw expects.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
            static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(std::uint32_t)), mesh.Indices.data(),
            GL_STATIC_DRAW);
        // This counts indices, not triangles: 6 indices draw 2 triangles.
        IndexCount = static_cast<GLsizei>(mesh.Indices.size());
    }

    void Draw() const
    {
        // The pointers below are byte offsets into the bound buffer at 0, 12 and 24 within a
        // 32-byte stride, matching the layout Upload wrote. The client states must already be
        // enabled, which Render does once for the whole walk.
        constexpr GLsizei stride = 8 * sizeof(float);
        glBindBuffer(GL_ARRAY_BUFFER, Vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Indices);
        glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(0));
        glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        // Only unit 0 takes coordinates from the array; unit 1's coordinates are generated by
        // ApplyMirror's texgen.
        glClientActiveTexture(GL_TEXTURE0);
        glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
        glDrawElements(GL_TRIANGLES, IndexCount, GL_UNSIGNED_INT, nullptr);
    }
};

void SetColour(GLenum face, GLenum which, const Color4& c)
{
    const GLfloat v[4] = {c.R, c.G, c.B, c.A};
    glMaterialfv(face, which, v);
}

// Always sets GL_LIGHT0, the only light Render enables.
void SetLight(GLenum which, const Color4& c)
{
    const GLfloat v[4] = {c.R, c.G, c.B, c.A};
    glLightfv(GL_LIGHT0, which, v);
}

// Acts on whichever texture unit is active. S and T follow `on`; R is enabled only when both flags
// are set, because cube lookups need three coordinates and sphere maps two.
void SwitchTexGen(bool on, bool withR)
{
    for (GLenum coordinate : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T})
        on ? glEnable(coordinate) : glDisable(coordinate);
    on&& withR ? glEnable(GL_TEXTURE_GEN_R) : glDisable(GL_TEXTURE_GEN_R);
}

// The reflection sits on texture unit 1, mixed over the lit (and textured) colour.
void ApplyMirror(const Material& m)
{
    // Both targets are disabled first, so switching between a sphere map (2D) and a cube map never
    // leaves the other target enabled from a previous material.
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    // With no reflection, texgen is switched off and unit 0 is made active again, which
    // ApplyMaterial's later texture calls rely on.
    if (m.Mirror == Reflection::None || !m.MirrorMap) {
        SwitchTexGen(false, false);
        glActiveTexture(GL_TEXTURE0);
        return;
    }
    // A cube-map request whose map is not a cube falls back to a sphere map on the 2D target.
    const bool cube = m.Mirror == Reflection::CubeMap && m.MirrorMap->IsCubeMap();
    const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glEnable(target);
    glBindTexture(target, m.MirrorMap->Name());
    const GLint mode = cube ? GL_REFLECTION_MAP : GL_SPHERE_MAP;
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
    SwitchTexGen(true, cube);
    // INTERPOLATE computes src0*src2 + src1*(1-src2): the reflection weighted by the constant
    // alpha, over the previous stage's colour. For example, a strength of 0.25 gives 25%
    // reflection and 75% lit colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
    // Alpha passes through from the previous stage, so a reflection never changes transparency.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
    // The strength is clamped to 0..1, so 1.5 gives a full mirror and -1 none.
    const GLfloat strength[4] = {0, 0, 0, std::clamp(m.MirrorStrength, 0.0f, 1.0f)};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, strength);
    glActiveTexture(GL_TEXTURE0);
}

void ApplyMaterial(const Material& m)
{
    // Colours are set on both faces, and shininess is clamped to 0..128, the range the fixed
    // pipeline accepts.
    SetColour(GL_FRONT_AND_BACK, GL_AMBIENT, m.Ambient);
    SetColour(GL_FRONT_AND_BACK, GL_DIFFUSE, m.Diffuse);
    SetColour(GL_FRONT_AND_BACK, GL_SPECULAR, m.Specular);
    SetColour(GL_FRONT_AND_BACK, GL_EMISSION, m.Emission);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.Shininess, 0.0f, 128.0f));
    glActiveTexture(GL_TEXTURE0);
    // A picture multiplies the lit colour (GL_MODULATE). Without one, unit 0 texturing is switched
    // off so the previous texture binding cannot tint this material.
    if (m.Picture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m.Picture->Name());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    ApplyMirror(m);
}

void CheckFramebuffer(const char* what)
{
    // Checks whichever framebuffer is bound to GL_FRAMEBUFFER, so it must be called after the
    // bind.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw GlError(std::string("OpenGL refused the ") + what + " framebuffer of the 3D view");
}

} // namespace

struct SceneViewer::Gpu {
    GLuint DrawFrame = 0; // where the scene is drawn (multisampled when asked)
    GLuint DrawColour = 0;
    GLuint DrawDepth = 0;
    // Stays zero without multisampling; Render tests it to choose the framebuffer it reads from.
    GLuint ReadFrame = 0; // the resolved picture when multisampling, else DrawFrame
    GLuint ReadColour = 0;
    // The sprites behind the 3D objects rarely change: they are drawn once into a frame of
    // their own and copied from there, which costs a software renderer far less than sampling
    // their textures again every frame.
    GLuint BackdropFrame = 0;
    GLuint BackdropColour = 0;
    // Starts empty, while BackdropOf always returns at least the three background entries, so the
    // first Render always draws the backdrop.
    std::vector<std::uintptr_t> BackdropDrawn; // what the backdrop frame shows now
    // Keyed by node address: a MeshNode gets one GpuMesh per part, a SolidNode exactly one.
    std::map<const SceneNode*, std::vector<std::unique_ptr<GpuMesh>>> Meshes;
    std::map<const SceneNode*, std::array<float, 4>> SolidShapes; // what each solid's mesh was made for
    // The read-back buffer: one 16-bit 5-6-5 value per pixel.
    std::vector<std::uint16_t> Pixels;

    // Deletes all names in two calls; names left at zero, such as ReadFrame without multisampling,
    // are ignored by GL. ~SceneViewer makes the context current before gpu_ is destroyed.
    ~Gpu()
    {
        GLuint frames[] = {DrawFrame, ReadFrame, BackdropFrame};
        GLuint buffers[] = {DrawColour, DrawDepth, ReadColour, BackdropColour};
        glDeleteFramebuffers(3, frames);
        glDeleteRenderbuffers(4, buffers);
    }

    // Rebuilds every part when the part count changed or the generation differs. Only the first
    // mesh is checked because all parts are uploaded together with one generation. For example,
    // three parts cached at generation 5 are all rebuilt once the node reports 6.
    const std::vector<std::unique_ptr<GpuMesh>>& MeshesOf(const MeshNode& node)
    {
        // operator[] adds an empty entry the first time a node is seen, and the size test then
        // fills it. A node with no parts stays empty and draws nothing.
        auto& uploaded = Meshes[&node];
        if (uploaded.size() != node.Parts().size()
            || (!uploaded.empty() && uploaded[0]->Generation != node.Generation())) {
            uploaded.clear();
            for (const MeshNode::Part& part : node.Parts()) {
                auto mesh = std::make_unique<GpuMesh>();
                mesh->Upload(part.Mesh);
                mesh->Generation = node.Generation();
                uploaded.push_back(std::move(mesh));
            }
        }
        return uploaded;
    }

    const GpuMesh& SolidOf(const SolidNode& node)
    {
        auto& uploaded = Meshes[&node];
        const std::array<float, 4> shape = node.ShapeKey();
        // The first time a node is seen, or whenever its ShapeKey differs from the key remembered
        // in SolidShapes, the mesh is rebuilt.
        if (uploaded.empty() || SolidShapes[&node] != shape) {
            uploaded.clear();
            auto mesh = std::make_unique<GpuMesh>();
            mesh->Upload(node.Mesh());
            uploaded.push_back(std::move(mesh));
            SolidShapes[&node] = shape;
        }
        return *uploaded[0];
    }
};

// Sizes are clamped to at least 1, so 0 by 480 becomes 1 by 480. If a CheckFramebuffer throws, the
// already-built gpu_ member is destroyed and ~Gpu deletes the objects created so far.
SceneViewer::SceneViewer(int width, int height, int samples)
    : gpu_(nullptr)
    , width_(std::max(width, 1))
    , height_(std::max(height, 1))
    , image_(width_, height_)
{
    // Every GL call below needs this context current.
    GlContext::Instance().MakeCurrent();
    gpu_ = std::make_unique<Gpu>();
    Gpu& g = *gpu_;
    glGenFramebuffers(1, &g.DrawFrame);
    glGenRenderbuffers(1, &g.DrawColour);
    glGenRenderbuffers(1, &g.DrawDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, g.DrawFrame);
    // With samples of 0 or 1 the same multisample call is given 0, which makes plain
    // single-sampled storage; 4 gives four samples.
    const GLsizei drawSamples = samples > 1 ? samples : 0;
    glBindRenderbuffer(GL_RENDERBUFFER, g.DrawColour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, drawSamples, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.DrawColour);
    glBindRenderbuffer(GL_RENDERBUFFER, g.DrawDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, drawSamples, GL_DEPTH_COMPONENT24, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.DrawDepth);
    CheckFramebuffer("drawing");
    // glReadPixels cannot read a multisampled buffer, so a single-sampled frame is added for
    // Render to resolve into.
    if (drawSamples > 0) {
        glGenFramebuffers(1, &g.ReadFrame);
        glGenRenderbuffers(1, &g.ReadColour);
        glBindFramebuffer(GL_FRAMEBUFFER, g.ReadFrame);
        glBindRenderbuffer(GL_RENDERBUFFER, g.ReadColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.ReadColour);
        CheckFramebuffer("read-back");
    }
    glGenFramebuffers(1, &g.BackdropFrame);
    glGenRenderbuffers(1, &g.BackdropColour);
    glBindFramebuffer(GL_FRAMEBUFFER, g.BackdropFrame);
    glBindRenderbuffer(GL_RENDERBUFFER, g.BackdropColour);
    // Uses the draw frame's sample count, because Render blits the backdrop into DrawFrame, and GL
    // requires matching sample counts for a blit between multisampled framebuffers.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, drawSamples, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.BackdropColour);
    CheckFramebuffer("backdrop");
    // Leaves the default framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g.Pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

SceneViewer::~SceneViewer()
{
    if (gpu_) {
        try {
            GlContext::Instance().MakeCurrent();
        } catch (const GlError&) {
            // Without the context its objects are gone already.
        }
    }
}

namespace
{

// The orthographic projection puts (0, 0) at the top-left with y growing downwards, so sprite
// positions are in pixels. Returns before changing any state when no sprite of this layer would be
// drawn.
void DrawSprites(const Scene& scene, SpriteLayer layer, int width, int height)
{
    const bool any = std::any_of(scene.Sprites.begin(), scene.Sprites.end(),
        [layer](const Sprite& s) { return s.Visible && s.Layer == layer && s.Picture; });
    if (!any)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(Mat4::Ortho(0, static_cast<float>(width), static_cast<float>(height), 0, -1, 1).M.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Sprites are drawn flat, in scene.Sprites order, each blended over the ones before it by its
    // alpha.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Unit 1 is cleared so a sprite never picks up the last material's reflection.
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    SwitchTexGen(false, false);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    // REPLACE shows the texture's own colour, ignoring the current colour and lighting.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    for (const Sprite& sprite : scene.Sprites) {
        if (!sprite.Visible || sprite.Layer != layer || !sprite.Picture)
            continue;
        glBindTexture(GL_TEXTURE_2D, sprite.Picture->Name());
        // Quads are centred: centre (100, 50) and size 40 by 20 give left 80 and top 40, reaching
        // 120 and 60.
        const float left = sprite.CentreX - sprite.Width / 2;
        const float top = sprite.CentreY - sprite.Height / 2;
        glBegin(GL_QUADS);
        // v = 0 at the top edge matches Texture, which uploads the top row first.
        glTexCoord2f(0, 0);
        glVertex2f(left, top);
        glTexCoord2f(0, 1);
        glVertex2f(left, top + sprite.Height);
        glTexCoord2f(1, 1);
        glVertex2f(left + sprite.Width, top + sprite.Height);
        glTexCoord2f(1, 0);
        glVertex2f(left + sprite.Width, top);
        glEnd();
    }
    // Lighting and depth testing stay off after this; Render turns them back on before drawing
    // objects.
    glDisable(GL_BLEND);
}

// Everything the backdrop's picture depends on: the background and each sprite behind.
std::vector<std::uintptr_t> BackdropOf(const Scene& scene)
{
    // Uses each float's exact bit pattern, so any change, however small, changes the key. The
    // picture's address stands for its texture.
    const auto bits = [](float f) { return static_cast<std::uintptr_t>(std::bit_cast<std::uint32_t>(f)); };
    std::vector<std::uintptr_t> key {
        bits(scene.Background.R), bits(scene.Background.G), bits(scene.Background.B)};
    // Only sprites DrawSprites would draw behind are included, in the same order, so reordering
    // them also changes the key.
    for (const Sprite& s : scene.Sprites)
        if (s.Layer == SpriteLayer::Behind && s.Visible && s.Picture)
            key.insert(key.end(),
                {reinterpret_cast<std::uintptr_t>(s.Picture.get()), bits(s.CentreX), bits(s.CentreY),
                    bits(s.Width), bits(s.Height)});
    return key;
}

// The light's position has w = 1, making it a point light. GL transforms it by the modelview
// current at glLightfv, so the view is loaded first and the position stays fixed in the world.
void SetUpLighting(const Scene& scene, const Mat4& view)
{
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    // A local viewer takes specular highlights from the true eye direction. Separate specular adds
    // the highlight after texturing, so dark textures do not dim it.
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    const GLfloat ambient[4] = {scene.AmbientLight.R, scene.AmbientLight.G, scene.AmbientLight.B, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.M.data());
    const Vec3 p = scene.Light.Position;
    const GLfloat position[4] = {p.X, p.Y, p.Z, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    SetLight(GL_AMBIENT, scene.Light.Ambient);
    SetLight(GL_DIFFUSE, scene.Light.Diffuse);
    SetLight(GL_SPECULAR, scene.Light.Specular);
}

// The reflection maps stay fixed in the world as the camera looks around: their coordinates,
// made in the eye's frame, are turned back by the camera's own turn.
void SetUpMirrorFrame(const Mat4& view)
{
    // Copies the view's 3x3 turn transposed, the inverse of a rotation, and leaves out
    // translation, since reflection coordinates are directions.
    Mat4 back = Mat4::Identity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            back.M[static_cast<std::size_t>(c * 4 + r)] = view.At(c, r);
    // The texture matrix belongs to each unit, so unit 1 must be active while it is loaded. The
    // mode is set back to modelview for the node walk.
    glActiveTexture(GL_TEXTURE1);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(back.M.data());
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
}

} // namespace

// Order matters: cached backdrop, blitted into the draw frame, depth cleared, objects drawn, front
// sprites added, multisampling resolved, then read back and flipped.
void SceneViewer::Render(const Scene& scene)
{
    GlContext::Instance().MakeCurrent();
    Gpu& g = *gpu_;
    glViewport(0, 0, width_, height_);
    glDisable(GL_CULL_FACE);
    const std::vector<std::uintptr_t> backdrop = BackdropOf(scene);
    // The backdrop is redrawn only when its key changed; otherwise the frame left by an earlier
    // Render is reused as it is.
    if (backdrop != g.BackdropDrawn) {
        glBindFramebuffer(GL_FRAMEBUFFER, g.BackdropFrame);
        glClearColor(scene.Background.R, scene.Background.G, scene.Background.B, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawSprites(scene, SpriteLayer::Behind, width_, height_);
        g.BackdropDrawn = backdrop;
    }
    // The blit replaces a colour clear of the draw frame, so only depth is cleared afterwards.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.BackdropFrame);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.DrawFrame);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, g.DrawFrame);
    glClearDepth(1);
    glClear(GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(scene.View.Optics.Projection(width_, height_).M.data());
    // Without a target node, the camera looks at the origin.
    const Vec3 target = scene.View.Target ? scene.View.Target->WorldPosition() : Vec3 {};
    const Mat4 view = Mat4::LookAt(scene.View.Position, target);
    // SetUpLighting leaves the modelview matrix at the view, which the walk also uses as the
    // root's parent.
    SetUpLighting(scene, view);
    SetUpMirrorFrame(view);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Models wind their triangles anticlockwise seen from outside: the far sides need no drawing.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // The arrays are enabled once for the whole walk; GpuMesh::Draw only sets the pointers.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    // Each node's matrix is its parent's times its own, so children follow their parents, and a
    // hidden node hides its whole subtree. The loaded matrix includes the view, making it the
    // modelview.
    struct Walk {
        Gpu& G;
        const Scene& S;
        void Node(const SceneNode& node, const Mat4& parent)
        {
            if (!node.Visible)
                return;
            const Mat4 world = parent * node.LocalMatrix();
            if (const auto* mesh = dynamic_cast<const MeshNode*>(&node)) {
                glLoadMatrixf(world.M.data());
                const auto& uploaded = G.MeshesOf(*mesh);
                for (std::size_t i = 0; i < uploaded.size(); ++i) {
                    // After MeshesOf there is one uploaded mesh per part. A material index outside
                    // the scene's list falls back to a default Material: with 3 materials, index 5
                    // gets the default.
                    const std::size_t material = mesh->Parts()[i].Material;
                    ApplyMaterial(material < S.Materials.Count() ? S.Materials[material] : Material {});
                    uploaded[i]->Draw();
                }
            } else if (const auto* solid = dynamic_cast<const SolidNode*>(&node)) {
                glLoadMatrixf(world.M.data());
                ApplyMaterial(solid->Surface);
                G.SolidOf(*solid).Draw();
            }
            for (const auto& child : node.Children())
                Node(*child, world);
        }
    };
    Walk {g, scene}.Node(scene.Root, view);

    // Buffers are unbound so later array pointers are not taken as offsets into the last mesh's
    // buffers.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // ApplyMirror always disables unit 1's texture targets first, so the front sprites and the
    // next frame start without a reflection.
    ApplyMirror(Material {});
    glDisable(GL_CULL_FACE);

    DrawSprites(scene, SpriteLayer::InFront, width_, height_);

    // When multisampled, the blit resolves the samples into ReadFrame, which is then read.
    if (g.ReadFrame) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.DrawFrame);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.ReadFrame);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.ReadFrame);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.DrawFrame);
    }
    // Rows of 16-bit pixels are width*2 bytes. Alignment 2 keeps them unpadded even for odd
    // widths: width 3 gives 6-byte rows, which 4-byte alignment would pad to 8, overrunning
    // Pixels.
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, g.Pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // OpenGL's rows run from the bottom up; the surface's from the top down.
    for (int y = 0; y < height_; ++y)
        std::copy_n(
            g.Pixels.data() + static_cast<std::ptrdiff_t>(height_ - 1 - y) * width_, width_, image_.Row(y));
}

void SceneViewer::ComposeInto(Surface& target, int x, int y) const
{
    target.Draw(x, y, image_, image_.ClientRect(), false);
}

} // namespace korvella::platform::gl
