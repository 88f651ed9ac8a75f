// Building and drawing the reels' scene.
#include "games/machines/slot/SlotReelView.h"

#include "archive/names/SlotEntries.h"
#include "games/machines/slot/SlotLayout.h"
#include "platform/gl/Texture.h"

#include <string>

namespace korvella
{

namespace
{

using namespace platform::gl;

// The reels across the machine: reel 1 on the left as the camera looks at them.
constexpr std::array<float, kSlotReels> kReelX {11.3f, 0.0f, -11.5f};
constexpr float kReelRadius = 20;
constexpr float kReelWidth = 11;
constexpr int kReelSlices = 80;
// The strips are lit mostly from within, so the pictures show at their full brightness; the lamp in front
// adds a sheen that rolls over the reels as they turn.
constexpr float kReelGlow = 0.92f;
constexpr float kReelShininess = 10;

Material ReelSurface(std::shared_ptr<Texture> picture)
{
    Material surface;
    surface.Ambient = Color4::Grey(0);
    surface.Diffuse = Color4::Grey(0);
    surface.Emission = Color4::Grey(kReelGlow);
    surface.Specular = Color4::Grey(0.35f);
    surface.Shininess = kReelShininess;
    surface.Picture = std::move(picture);
    return surface;
}

} // namespace

TSlotReelView::TSlotReelView(TPictureReader readPicture)
    : readPicture_(std::move(readPicture))
{
}

TSlotReelView::~TSlotReelView() = default;

void TSlotReelView::BuildScene()
{
    auto scene = std::make_unique<Scene>();
    const auto texture = [this](std::string_view entry, TextureAlpha alpha = TextureAlpha::Opaque) {
        return Texture::FromBitmap(readPicture_(entry), alpha);
    };
    scene->Background = Color4::Grey(0);
    scene->AmbientLight = Color4::Grey(0);
    scene->Light.Position = {0, 0, -100};
    scene->Light.Ambient = Color4::Grey(0);
    scene->Light.Diffuse = Color4::Grey(0);
    scene->Light.Specular = {0.922f, 0.914f, 0.839f, 1};
    Dummy& centre = scene->Root.Add<Dummy>();
    scene->View.Position = {0, 0, -70};
    scene->View.Target = &centre;
    scene->View.Optics = {50, 100};

    std::array<TReelCylinders, kSlotReels> reels {};
    for (std::size_t r = 0; r < reels.size(); ++r) {
        // Each reel lies across the machine: its holder rolls the upright cylinders over, and each cylinder
        // turns about its own axis inside it.
        Dummy& holder = centre.Add<Dummy>();
        holder.Position = {kReelX[r], 0, 0};
        holder.RollAngle = -90;
        for (const bool blurred : {false, true}) {
            CylinderNode& cylinder = holder.Add<CylinderNode>();
            cylinder.Radius = kReelRadius;
            cylinder.Height = kReelWidth;
            cylinder.Slices = kReelSlices;
            cylinder.Surface = ReelSurface(texture(SlotReelPicture(static_cast<int>(r) + 1, blurred)));
            (blurred ? reels[r].Blurred : reels[r].Sharp) = &cylinder;
        }
    }
    const auto width = static_cast<float>(kReelViewWidth);
    const auto height = static_cast<float>(kReelViewHeight);
    const auto strip = texture(kSlotSeparatorPicture);
    scene->AddSprite({strip, 79, height / 2, 14, 115, SpriteLayer::InFront});
    scene->AddSprite({strip, 165, height / 2, 14, 115, SpriteLayer::InFront});
    scene->AddSprite({texture(kSlotGlassPicture, TextureAlpha::FromLuminance), width / 2, height / 2, width,
        height, SpriteLayer::InFront});

    viewer_ = std::make_unique<SceneViewer>(kReelViewWidth, kReelViewHeight, 4);
    scene_ = std::move(scene);
    reels_ = reels;
    built_ = true;
}

void TSlotReelView::SetupSlotScene(const TReelMotion& motion)
{
    if (!built_)
        BuildScene();
    Show(motion);
}

void TSlotReelView::Show(const TReelMotion& motion)
{
    if (!built_)
        return;
    for (std::size_t r = 0; r < reels_.size(); ++r) {
        const TReelState& state = motion.Reel(static_cast<int>(r));
        reels_[r].Sharp->Visible = !state.Blurred();
        reels_[r].Blurred->Visible = state.Blurred();
        reels_[r].Sharp->TurnAngle = state.Angle;
        reels_[r].Blurred->TurnAngle = state.Angle;
    }
    viewer_->Render(*scene_);
}

const platform::Surface& TSlotReelView::Picture() const
{
    static const platform::Surface kNone;
    return viewer_ ? viewer_->Image() : kNone;
}

void TSlotReelView::ComposeInto(platform::Surface& screen) const
{
    if (viewer_)
        viewer_->ComposeInto(screen, kReelViewX, kReelViewY);
}

} // namespace korvella
