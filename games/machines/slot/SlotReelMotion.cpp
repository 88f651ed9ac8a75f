// The reel steps.
#include "games/machines/slot/SlotReelMotion.h"

#include <cmath>

namespace korvella
{

namespace
{

constexpr float kClickEvery = 48; // degrees of reel 1 (then reel 3) between rolling sounds
constexpr int kTopSpeedHoldSteps = 500 / static_cast<int>(kReelStepMs); // half a second at top speed
constexpr float kDecelerating = 0.995f;
constexpr float kBrakeBelowSpeed = 5.5f;
constexpr float kBrakeWithin = 12; // degrees before the target
constexpr float kSwingDamping = 0.85f;
constexpr float kAtRest = 0.001f;
// A swing this slow moves the reel less than kAtRest before it dies away, so it would never arrive: the reel
// settles on its target instead of stepping for ever.
constexpr float kSwingDiedAway = kAtRest * (1 - kSwingDamping) / 4;

} // namespace

float ReelTargetAngle(int stop)
{
    return -360.0f - static_cast<float>(stop) * 360.0f / kReelPositions;
}

void TReelMotion::Reset()
{
    for (TReelState& reel : reels_) {
        reel.Speed = 0;
        reel.Factor = 0;
        reel.Accelerating = false;
        reel.Braking = false;
        reel.Stopped = true;
    }
    spinning_ = false;
}

void TReelMotion::Start(const TSlotStops& stops, TRandomSource& random)
{
    for (std::size_t r = 0; r < reels_.size(); ++r) {
        TReelState& reel = reels_[r];
        reel.Speed = static_cast<float>(60 + random.Below(60)) / 100;
        reel.Factor = static_cast<float>(1050 + random.Below(30)) / 1000;
        reel.TopSpeedStep = -1;
        reel.Stop = stops[r];
        reel.Target = ReelTargetAngle(stops[r]);
        reel.Shows = ReelWindow(static_cast<int>(r), stops[r]);
        reel.Accelerating = true;
        reel.Braking = false;
        reel.Stopped = false;
        reel.SwingCounter = 0;
        reel.LastClickAngle = reel.Angle;
    }
    spinning_ = true;
}

TReelStepSounds TReelMotion::Step()
{
    TReelStepSounds sounds;
    for (std::size_t reel = 0; reel < reels_.size(); ++reel)
        if (!reels_[reel].Stopped)
            StepReel(reel, sounds);
    ++steps_;
    return sounds;
}

// Reel 1 may slow down at once, each later reel only once the one before it is braking, so the reels stop in
// order whatever their random speeds.
bool TReelMotion::MayDecelerate(std::size_t reel) const
{
    return reel == 0 || reels_[reel - 1].Braking;
}

void TReelMotion::StepReel(std::size_t index, TReelStepSounds& sounds)
{
    TReelState& reel = reels_[index];
    if (reel.Braking) {
        if (std::abs(reel.Target - reel.Angle) < kAtRest || std::abs(reel.Speed) < kSwingDiedAway) {
            reel.Angle = reel.Target;
            reel.Speed = 0;
            reel.Stopped = true;
            if (index == reels_.size() - 1)
                spinning_ = false;
            return;
        }
        reel.SwingCounter = (reel.SwingCounter + 1) % 4;
        if (reel.SwingCounter == 1)
            reel.Speed = reel.Target > reel.Angle ? -std::abs(reel.Speed) : std::abs(reel.Speed);
    }
    reel.Angle -= reel.Speed;

    // The rolling clicks follow reel 1 while it speeds up, then reel 3.
    const std::size_t clicking = reels_[0].Accelerating ? 0 : reels_.size() - 1;
    if (index == clicking && std::abs(reel.Angle - reel.LastClickAngle) > kClickEvery) {
        sounds.Roll = true;
        reel.LastClickAngle = reel.Angle;
    }
    if (!reel.Braking) {
        if (reel.Angle < -720) {
            reel.Angle += 360;
            reel.LastClickAngle += 360;
        } else if (reel.Angle > -360) {
            reel.Angle -= 360;
            reel.LastClickAngle -= 360;
        }
    }
    reel.Speed *= reel.Factor;
    if (reel.Speed > kTopReelSpeed) {
        reel.Speed = kTopReelSpeed;
        if (reel.TopSpeedStep < 0)
            reel.TopSpeedStep = steps_;
        else if (reel.Accelerating && MayDecelerate(index)
            && steps_ - reel.TopSpeedStep > kTopSpeedHoldSteps) {
            reel.Factor = kDecelerating;
            reel.Accelerating = false;
        }
    }
    if (!reel.Braking && !reel.Accelerating && reel.Speed < kBrakeBelowSpeed
        && std::abs(reel.Target - reel.Angle) < kBrakeWithin) {
        sounds.Drop = true;
        reel.Braking = true;
        reel.SwingCounter = 0;
        reel.Factor = kSwingDamping;
    }
}

} // namespace korvella
