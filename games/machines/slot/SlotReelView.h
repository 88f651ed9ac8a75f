// The slot's 3D reels: three pairs of textured cylinders (a sharp and a motion-blurred picture of each
// strip) in a small scene of their own, with the glass and the strips between the reels laid over them,
// drawn offscreen and composited into the reel window of the table.
#pragma once

#include "games/machines/slot/SlotReelMotion.h"
#include "platform/gl/Scene.h"
#include "platform/gl/SceneViewer.h"
#include "platform/video/Bitmap32.h"

#include <array>
#include <functional>
#include <memory>
#include <string_view>

namespace korvella
{

class TSlotReelView
{
public:
    // Reads an archive picture; throws (any std::exception) when it is missing or broken.
    using TPictureReader = std::function<platform::Bitmap32(std::string_view entry)>;

    explicit TSlotReelView(TPictureReader readPicture);
    ~TSlotReelView();
    TSlotReelView(const TSlotReelView&) = delete;
    TSlotReelView& operator=(const TSlotReelView&) = delete;

    // At every entry: builds the scene the first time (throws GlError or the reader's error when it cannot,
    // and tries again at the next entry), shows every reel sharp at its angle and draws it once, so the
    // window never waits for a first picture.
    void SetupSlotScene(const TReelMotion& motion);
    bool Built() const { return built_; }
    // Turns the reels to the motion's angles, each showing its sharp or blurred cylinder by its speed, and
    // draws the scene.
    void Show(const TReelMotion& motion);
    const platform::Surface& Picture() const;
    // Copies the last picture to the reel window of `screen`.
    void ComposeInto(platform::Surface& screen) const;

private:
    struct TReelCylinders {
        platform::gl::CylinderNode* Sharp = nullptr;
        platform::gl::CylinderNode* Blurred = nullptr;
    };
    void BuildScene();

    TPictureReader readPicture_;
    std::unique_ptr<platform::gl::Scene> scene_;
    std::unique_ptr<platform::gl::SceneViewer> viewer_;
    std::array<TReelCylinders, kSlotReels> reels_ {};
    bool built_ = false;
};

} // namespace korvella
