// The 3D roulette wheel: the scene (felt, wheel, centre piece, ball, shadow, lamp, camera),
// the replay of a recorded ball track turned so the ball lands on the number drawn, and the
// picture of it, drawn offscreen at the top-left of the table and composited into the screen.
#pragma once

#include "games/machines/roulette/RouletteTrack.h"
#include "platform/gl/Scene.h"
#include "platform/gl/SceneViewer.h"
#include "platform/video/Bitmap32.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

namespace korvella
{

// What the wheel needs from the client. Readers throw (any std::exception) when an entry is
// missing or broken; every other member may be left empty.
struct TWheelHost {
    std::function<std::vector<std::uint8_t>(std::string_view entry)> ReadEntry;
    std::function<platform::Bitmap32(std::string_view entry)> ReadPicture;
    std::function<void(std::string_view sound)> PlaySound; // once, without waiting
    std::function<void(std::string_view sound)> StopSound;
    std::function<std::uint32_t()> Now; // milliseconds
    std::function<bool()> TestMode; // the hidden test mode: one frame per step
    std::function<void()> Shown; // a new picture is ready: composite it and show the screen
    std::function<void(int number)> Result; // the ball rests on `number`
};

class TRouletteWheel
{
public:
    static constexpr int kViewSize = 256;

    explicit TRouletteWheel(TWheelHost host);
    ~TRouletteWheel();
    TRouletteWheel(const TRouletteWheel&) = delete;
    TRouletteWheel& operator=(const TRouletteWheel&) = delete;

    // At every entry: the wheel unturned, the ball hidden, a track picked at random to start
    // the turn of tracks from. The first time it also builds the
    // scene from the archive's models and pictures; throws (GlError, or the reader's error)
    // when that cannot be done, and tries again at the next entry.
    void SetupRouletteScene();
    // The track counter 1..6: the track of the last spin; LoadTrack advances it first.
    void SetTrackCounter(int counter);
    int TrackCounter() const { return trackCounter_; }
    // Advances the track counter and reads that track and its sound script. A track that
    // cannot be read leaves no frames: the next spin then ends at once on its number.
    void LoadTrack();
    // Starts replaying the loaded track so that it ends on `number` (0..36).
    void StartWheelSpin(int number);
    // Shows every frame due by now (in test mode: the next one), playing each frame's sound
    // even when only the last is drawn; draws once and calls Shown when anything moved, and
    // Result after the last frame.
    void StepWheel();
    bool Spinning() const { return spinning_; }

    // Draws the scene now (SetupRouletteScene must have succeeded).
    void Render();
    const platform::Surface& Picture() const;
    // Copies the last picture to the view's place, the top-left corner of `screen`.
    void ComposeInto(platform::Surface& screen) const;

    // For checks: the spin's numbers and where things stand.
    int Frame() const { return frame_; }
    int FrameCount() const { return static_cast<int>(frames_.size()); }
    int BaseAngle() const { return baseAngle_; } // d, degrees
    int PocketOffsetOfSpin() const { return offset_; } // e
    bool BallShown() const;
    // Takes the ball off the wheel until the next spin places it (entry does this).
    void HideBall();
    platform::gl::Vec3 BallPosition() const; // in the wheel's frame before its turn (Dummy1's)
    double WheelTurn() const; // degrees
    // Where a point of Dummy1's frame shows in the view, in pixels (y down).
    std::array<float, 2> ViewPoint(platform::gl::Vec3 p) const;
    // Sets the base angle d the next spin uses instead of a random one (tests, screenshots).
    void FixBaseAngle(int degrees) { fixedBaseAngle_ = degrees; }

private:
    void BuildScene();
    void ShowFrame(const TTrackFrame& frame);
    void PlayFrameSound(std::uint8_t code);

    TWheelHost host_;
    std::unique_ptr<platform::gl::Scene> scene_;
    std::unique_ptr<platform::gl::SceneViewer> viewer_;
    platform::gl::Dummy* dummyCam_ = nullptr;
    platform::gl::Dummy* wheelHolder_ = nullptr;
    platform::gl::MeshNode* wheel_ = nullptr;
    platform::gl::MeshNode* centrePiece_ = nullptr;
    platform::gl::SphereNode* ball_ = nullptr;
    bool built_ = false;

    int trackCounter_ = 1;
    std::vector<TTrackFrame> frames_;
    bool spinning_ = false;
    int frame_ = 0;
    int dueFrame_ = 0;
    std::uint32_t startTick_ = 0;
    int baseAngle_ = 0;
    int offset_ = 0;
    int winningNumber_ = 0;
    int fixedBaseAngle_ = -1;
    std::mt19937 random_;
};

} // namespace korvella
