// Building the wheel's scene and replaying a ball track on it.
#include "games/machines/roulette/RouletteWheel.h"

#include "archive/names/RouletteEntries.h"
#include "archive/names/SoundNames.h"
#include "games/machines/roulette/RouletteRules.h"
#include "games/machines/roulette/RouletteWheelModel.h"
#include "platform/gl/GlContext.h"

#include <chrono>
#include <string>

namespace korvella
{

namespace
{

using namespace platform::gl;

// Degrees per radian: track angles are recorded in radians, while the scene turns nodes in
// degrees.
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr std::uint32_t kDarkGreen = 0x004000;

// Splits 0xRRGGBB into channels scaled to 0..1 with full alpha; kDarkGreen gives red 0, green
// 64/255 (about 0.25) and blue 0.
Color4 Rgb(std::uint32_t rgb)
{
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255, static_cast<float>((rgb >> 8) & 0xFF) / 255,
        static_cast<float>(rgb & 0xFF) / 255, 1};
}

// The polished metal of frets, deflectors and the centre piece: warm gold that mirrors the
// room; `mirror` is the room as a cube map or, without cube maps, as one sphere picture.
Material Reflective(std::string name, Reflection kind, std::shared_ptr<Texture> room)
{
    Material m;
    m.Name = std::move(name);
    m.Ambient = {0.35f, 0.27f, 0.1f, 1};
    m.Diffuse = {0.85f, 0.66f, 0.3f, 1};
    m.Emission = {0.05f, 0.04f, 0.01f, 1};
    m.Specular = {1.0f, 0.92f, 0.7f, 1};
    m.Shininess = 60;
    m.Mirror = kind;
    m.MirrorMap = std::move(room);
    m.MirrorStrength = 0.35f;
    return m;
}

} // namespace

// Seeding from random_device makes the starting track and base angles differ from run to run.
TRouletteWheel::TRouletteWheel(TWheelHost host)
    : host_(std::move(host))
    , random_(std::random_device {}())
{
}

TRouletteWheel::~TRouletteWheel() = default;

void TRouletteWheel::SetupRouletteScene()
{
    // Building happens once; a build that throws leaves built_ false, so the next entry tries
    // again.
    if (!built_)
        BuildScene();
    // LoadTrack advances the counter before it reads, so the first spin uses the track after this
    // one.
    trackCounter_ = std::uniform_int_distribution<int>(1, kTrackCount)(random_);
    spinning_ = false;
    // Reached only after a successful build, so these node pointers are set.
    wheel_->TurnAngle = 0;
    centrePiece_->TurnAngle = 0;
    HideBall();
    Render();
}

void TRouletteWheel::BuildScene()
{
    const auto texture = [this](std::string_view entry, TextureAlpha alpha = TextureAlpha::Opaque) {
        return Texture::FromBitmap(host_.ReadPicture(entry), alpha);
    };
    const auto model = [this](std::string_view entry) {
        const std::vector<std::uint8_t> bytes = host_.ReadEntry(entry);
        return LoadModel(bytes, "3ds", entry);
    };

    // Everything is built on locals and moved into the members only at the end, so a throw part
    // way through leaves the wheel unbuilt with null pointers.
    auto scene = std::make_unique<Scene>();
    scene->Background = Rgb(kDarkGreen);
    scene->AddSprite({texture(kWheelBackdropPicture), 128, 128, 256, 256, SpriteLayer::Behind});
    scene->AddSprite({texture(kWheelShadowPicture, TextureAlpha::BlackTransparent), 128, 170, 256, 128,
        SpriteLayer::Behind});
    scene->Light.Position = {36, 160, -26};
    scene->Light.Ambient = Color4::Grey(0.7f);
    scene->Light.Specular = Color4::Grey(1);

    auto& dummyCam = scene->Root.Add<Dummy>();
    dummyCam.Position = {0, 7.5f, 0};
    // The holder carries wheel, centre piece and ball, so its offset and squash move all three
    // alike; ViewPoint maps points through it.
    auto& holder = scene->Root.Add<Dummy>();
    holder.Position = {-2.1f, 7.5f, 0};
    holder.Scale = {0.77f, 1, 0.82f};
    scene->View.Position = {13, 34, 20};
    scene->View.Target = &dummyCam;
    scene->View.Optics = {50, 100};

    // Without cube maps the room is mirrored from one sphere picture. "refl_bad" is added in both
    // cases, so the Find below always finds its material.
    const bool cubeMaps = GlContext::Instance().HasExtension("GL_ARB_texture_cube_map");
    MaterialLibrary& library = scene->Materials;
    const std::shared_ptr<Texture> gold = texture(kWheelGoldTexture);
    Material goldMaterial = Reflective("gold", Reflection::None, nullptr);
    goldMaterial.Picture = gold;
    library.Add(goldMaterial);
    if (cubeMaps) {
        std::array<platform::Bitmap32, 6> faces;
        for (std::size_t i = 0; i < faces.size(); ++i)
            faces[i] = host_.ReadPicture(kRoomFaceTextures[i]);
        library.Add(Reflective("refl", Reflection::CubeMap, Texture::CubeMap(faces)));
    }
    library.Add(Reflective("refl_bad", Reflection::SphereMap, texture(kRoomSphereTexture)));
    const Material reflective = *library.Find(cubeMaps ? "refl" : "refl_bad");

    auto& wheel = holder.Add<MeshNode>();
    // Load's result is used as the index of the first material the model adds: the disk at n and
    // the gold at n + 1.
    const std::size_t n = wheel.Load(model(kWheelModel), library);
    if (library.Count() < n + 2)
        throw GlError(std::string(kWheelModel) + ": the wheel needs two materials, disk and gold");
    Material& disk = library[n];
    disk.Picture = texture(kWheelDiskTexture);
    disk.Ambient = Color4::Grey(0.4f);
    disk.Diffuse = Color4::Grey(0.6f);
    disk.Emission = Color4::Grey(0.05f);
    disk.Specular = Color4::Grey(1.0f);
    disk.Shininess = 50;
    library[n + 1].Picture = gold;
    // The gold keeps its picture and takes the reflective finish.
    library[n + 1].TakeFinishOf(reflective);

    auto& centrePiece = holder.Add<MeshNode>();
    const std::size_t m = centrePiece.Load(model(kCentrePieceModel), library);
    if (library.Count() < m + 1)
        throw GlError(std::string(kCentrePieceModel) + ": the centre piece has no material");
    library[m].TakeFinishOf(reflective);

    auto& ball = holder.Add<SphereNode>();
    ball.Radius = static_cast<float>(wheel::kBallRadius);
    ball.Slices = 10;
    ball.Stacks = 10;
    ball.Surface.Ambient = Color4::Grey(0.3f);
    ball.Surface.Diffuse = Color4::Grey(0.7f);
    ball.Surface.Emission = Color4::Grey(0.4f);
    ball.Surface.Specular = Color4::Grey(0.8f);
    ball.Surface.Shininess = 20;
    ball.Visible = false;

    auto viewer = std::make_unique<SceneViewer>(kViewSize, kViewSize, 0);
    scene_ = std::move(scene);
    viewer_ = std::move(viewer);
    dummyCam_ = &dummyCam;
    wheelHolder_ = &holder;
    wheel_ = &wheel;
    centrePiece_ = &centrePiece;
    ball_ = &ball;
    built_ = true;
}

void TRouletteWheel::SetTrackCounter(int counter)
{
    // Anything outside 1..6 falls back to 1.
    trackCounter_ = (counter >= 1 && counter <= kTrackCount) ? counter : 1;
}

void TRouletteWheel::LoadTrack()
{
    // Cycles through 1..6: 3 becomes 4 and 6 becomes 1.
    trackCounter_ = trackCounter_ % kTrackCount + 1;
    frames_.clear();
    try {
        const std::vector<std::uint8_t> track = host_.ReadEntry(BallTrackEntry(trackCounter_));
        // The bytes are viewed as text without copying. frames_ is assigned before the script is
        // read, so a missing script still leaves the frames.
        frames_ = ParseTrack({reinterpret_cast<const char*>(track.data()), track.size()});
        const std::vector<std::uint8_t> sounds = host_.ReadEntry(BallSoundsEntry(trackCounter_));
        ApplySoundScript(frames_, {reinterpret_cast<const char*>(sounds.data()), sounds.size()});
    } catch (const std::exception&) {
        // A missing sound script leaves the frames silent; a missing track leaves none.
    }
}

void TRouletteWheel::StartWheelSpin(int number)
{
    frame_ = 1;
    dueFrame_ = 1;
    startTick_ = host_.Now ? host_.Now() : 0;
    baseAngle_
        = fixedBaseAngle_ >= 0 ? fixedBaseAngle_ : 45 * std::uniform_int_distribution<int>(0, 7)(random_);
    // Anything that is no roulette number lands on 0.
    winningNumber_ = IsRouletteNumber(number) ? number : 0;
    offset_ = PocketOffset(kTrackPockets[static_cast<std::size_t>(trackCounter_ - 1)], winningNumber_);
    if (ball_) {
        ball_->Visible = true;
        ball_->Position = {0, 0, 100}; // out of sight until the first frame places it
    }
    spinning_ = true;
}

void TRouletteWheel::StepWheel()
{
    if (!spinning_)
        return;
    // In test mode each step shows one more frame. Otherwise the due frame follows elapsed time:
    // 95 ms after the start gives 95 / 30 + 1 = 4, so frames 1..3 are shown. Unsigned subtraction
    // keeps this right across a wrap of the tick count.
    if (host_.TestMode && host_.TestMode())
        ++dueFrame_;
    else
        dueFrame_ = static_cast<int>(((host_.Now ? host_.Now() : 0) - startTick_) / kTrackFrameMs) + 1;
    bool moved = false;
    // With no frames the spin ends on its first step, showing nothing but still reporting its
    // number.
    bool ended = frames_.empty();
    while (!ended && frame_ < dueFrame_) {
        const TTrackFrame& frame = frames_[static_cast<std::size_t>(frame_ - 1)];
        PlayFrameSound(frame.Sound);
        ShowFrame(frame);
        moved = true;
        // The last frame keeps frame_ where it is and sets ended, so Result follows right after it
        // is shown.
        if (frame_ < FrameCount())
            ++frame_;
        else
            ended = true;
    }
    // The scene is drawn once per step, however many frames were passed.
    if (moved && built_) {
        Render();
        if (host_.Shown)
            host_.Shown();
    }
    if (ended) {
        spinning_ = false;
        if (host_.Result)
            host_.Result(winningNumber_);
    }
}

void TRouletteWheel::PlayFrameSound(std::uint8_t code)
{
    // Code 0 stops all three roll loops, whichever is playing.
    if (code == kStopRolling) {
        if (host_.StopSound)
            for (const std::string_view roll :
                {SoundNames::e_roll1, SoundNames::e_roll2, SoundNames::e_roll3})
                host_.StopSound(roll);
        return;
    }
    const std::string effect = TrackSoundEffect(code);
    if (!effect.empty() && host_.PlaySound)
        host_.PlaySound(effect);
}

void TRouletteWheel::ShowFrame(const TTrackFrame& frame)
{
    if (!built_)
        return;
    // The base angle d turns the recorded flight and the wheel together: it moves where on the
    // screen the ball lands, never the number. The pocket offset w turns the wheel alone, by
    // whole pockets, which brings the drawn number under the recorded landing place.
    const double pocketTurn = offset_ * wheel::kPocketDegrees;
    // With offset 11 the wheel turns a further 11 * 360 / 37, about 107 degrees, so the recorded
    // landing pocket now holds the drawn number.
    ball_->Position = TurnAboutVertical({frame.X, frame.Y, frame.Z}, baseAngle_);
    wheel_->TurnAngle = pocketTurn + baseAngle_ + frame.WheelAngle * kRadiansToDegrees;
    centrePiece_->TurnAngle = wheel_->TurnAngle;
}

void TRouletteWheel::Render()
{
    if (built_)
        viewer_->Render(*scene_);
}

const platform::Surface& TRouletteWheel::Picture() const
{
    // A blank picture of the view's size until the scene is built.
    static const platform::Surface kNothing(kViewSize, kViewSize);
    return viewer_ ? viewer_->Image() : kNothing;
}

void TRouletteWheel::ComposeInto(platform::Surface& screen) const
{
    if (viewer_)
        viewer_->ComposeInto(screen, 0, 0);
}

void TRouletteWheel::HideBall()
{
    if (ball_)
        ball_->Visible = false;
}

bool TRouletteWheel::BallShown() const
{
    return ball_ && ball_->Visible;
}

Vec3 TRouletteWheel::BallPosition() const
{
    return ball_ ? ball_->Position : Vec3 {};
}

double TRouletteWheel::WheelTurn() const
{
    return wheel_ ? wheel_->TurnAngle : 0;
}

std::array<float, 2> TRouletteWheel::ViewPoint(Vec3 p) const
{
    if (!built_)
        return {0, 0};
    // Maps the point through the holder, then the camera looking from View.Position at the camera
    // dummy, then the projection. Clip x and y in -1..1 become pixels 0..256 with y flipped, so
    // clip (0, 0) gives (128, 128).
    const Vec3 world = wheelHolder_->WorldMatrix().TransformPoint(p);
    const Mat4 view = Mat4::LookAt(scene_->View.Position, dummyCam_->WorldPosition());
    const Vec3 clip = (scene_->View.Optics.Projection(kViewSize, kViewSize) * view).TransformPoint(world);
    return {(clip.X + 1) * kViewSize / 2, (1 - clip.Y) * kViewSize / 2};
}

} // namespace korvella
