// The wheel's profile and its pocket and deflector layout.
#include "games/machines/roulette/RouletteWheelModel.h"

#include <cmath>
#include <numbers>

namespace korvella::wheel
{

namespace
{

double Mix(double r, double r0, double h0, double r1, double h1)
{
    // The height at r on the straight line from (r0, h0) to (r1, h1); on the apron, r 11 gives 0.6
    // + 0.4 * 1.2 / 2.4 = 0.8.
    return h0 + (h1 - h0) * (r - r0) / (r1 - r0);
}

double Wrap360(double degrees)
{
    // fmod keeps the sign of its input, so -30 becomes 330.
    double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360.0 : wrapped;
}

} // namespace

std::array<TDeflector, kDeflectorCount> Deflectors()
{
    std::array<TDeflector, kDeflectorCount> deflectors {};
    for (int i = 0; i < kDeflectorCount; ++i) {
        // Even indices stand along the path; the angles are 22.5, 67.5 and so on up to 337.5, one
        // between each pair of axes.
        const bool along = i % 2 == 0;
        deflectors[static_cast<std::size_t>(i)]
            = {22.5 + 45.0 * i, along ? 0.55 : 0.2, along ? 0.16 : 0.38, along ? 0.3 : 0.45};
    }
    return deflectors;
}

double SurfaceHeight(double r)
{
    r = std::abs(r);
    // Rings are tested from the outside in, so each radius falls in the first ring whose inner
    // edge it reaches.
    if (r >= kRimInner)
        return kTrackOuterHeight;
    if (r >= kTrackInner)
        return Mix(r, kTrackInner, kTrackInnerHeight, kRimInner, kTrackOuterHeight);
    if (r >= kApronInner)
        return Mix(r, kApronInner, kApronInnerHeight, kTrackInner, kTrackInnerHeight);
    if (r >= kRotorOuter)
        return kApronInnerHeight;
    if (r >= kNumbersInner)
        return Mix(r, kNumbersInner, kNumbersInnerHeight, kRotorOuter, kRotorOuterHeight);
    if (r >= kPocketsInner)
        return kPocketFloorHeight;
    if (r >= kConeTop)
        return Mix(r, kConeTop, kConeTopHeight, kPocketsInner, kConeFootHeight);
    return kConeTopHeight;
}

double PocketCentreAngle(int position)
{
    return Wrap360(kZeroPocketAngle - position * kPocketDegrees);
}

double FretAngle(int position)
{
    return Wrap360(PocketCentreAngle(position) - kPocketDegrees / 2);
}

int PocketAtAngle(double angleDegrees)
{
    // Positions grow clockwise, that is with falling angle, from zero's pocket.
    const double fromZero = Wrap360(kZeroPocketAngle - angleDegrees + kPocketDegrees / 2);
    // Adding half a pocket puts the sector edges on the frets: 90 (zero's centre) gives 4.86 /
    // 9.73, which is 0, and 80 gives 14.86 / 9.73, which is 1.
    return static_cast<int>(fromZero / kPocketDegrees) % kPocketCount;
}

double AngleOf(double x, double z)
{
    return Wrap360(std::atan2(-z, x) * 180.0 / std::numbers::pi);
}

bool InPocketRing(double x, double y, double z)
{
    const double r = std::hypot(x, z);
    // The ball keeps half its radius clear of each wall, and its centre must be less than one
    // diameter above the floor.
    return r > kPocketsInner + kBallRadius * 0.5 && r < kNumbersInner - kBallRadius * 0.5
        && y < kPocketFloorHeight + kBallRadius * 2;
}

} // namespace korvella::wheel
