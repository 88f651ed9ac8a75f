// The reels' motion as a fixed-step simulation, one step every 15 ms: each reel accelerates to a top speed,
// holds it, decelerates reel after reel, and swings into its stop with a damped oscillation. Pure: the
// table runs it and shows the angles, tests run it alone.
#pragma once

#include "games/machines/slot/SlotRules.h"

#include <array>
#include <cstdint>

namespace korvella
{

inline constexpr std::uint32_t kReelStepMs = 15;
inline constexpr float kTopReelSpeed = 7.0f; // degrees a step
inline constexpr float kBlurAboveSpeed = 3.5f;

// The turn angle, in degrees, that shows strip position `stop` in the centre row.
float ReelTargetAngle(int stop);

struct TReelState {
    float Speed = 0; // degrees a step; positive turns the angle downwards
    float Factor = 0; // applied to the speed every step
    bool Accelerating = false;
    bool Stopped = true;
    bool Braking = false;
    float Angle = -360; // degrees
    float LastClickAngle = -360;
    float Target = -360;
    int Stop = 1;
    TReelWindow Shows; // the symbols at the stop
    int TopSpeedStep = -1; // the step the reel first reached its top speed, -1 before
    int SwingCounter = 0;
    bool Blurred() const { return Speed > kBlurAboveSpeed; }
};

// What one step asks to be heard.
struct TReelStepSounds {
    bool Roll = false; // "e_slotRoll"
    bool Drop = false; // "e_slotDrop"
};

class TReelMotion
{
public:
    // All reels at rest at their present angles.
    void Reset();
    // Starts a spin to these stops with speeds and factors from `random`.
    void Start(const TSlotStops& stops, TRandomSource& random);
    // One 15 ms step of every reel still moving.
    TReelStepSounds Step();

    // True from the start of a spin until reel 3 comes to rest.
    bool Spinning() const { return spinning_; }
    const TReelState& Reel(int reel) const { return reels_[static_cast<std::size_t>(reel)]; }
    int Steps() const { return steps_; }

private:
    bool MayDecelerate(std::size_t reel) const;
    void StepReel(std::size_t reel, TReelStepSounds& sounds);

    std::array<TReelState, kSlotReels> reels_ {};
    bool spinning_ = false;
    int steps_ = 0;
};

} // namespace korvella
