// The shape of the roulette wheel, in the wheel's own frame (y up, units of the 3D scene): the
// radii and heights of its rings, where its 37 pockets and their frets lie, and where the eight
// deflectors stand. One description serves the model maker, the ball's physics and the checks
// that a ball lies in the pocket of a number, so the three cannot drift apart.
#pragma once

#include <array>

namespace korvella::wheel
{

inline constexpr int kPocketCount = 37;
inline constexpr double kPocketDegrees = 360.0 / kPocketCount;
inline constexpr double kBallRadius = 0.4;

// Angles are degrees anticlockwise seen from above, measured from +x: atan2(-z, x), the sense
// in which the scene turns objects. The wheel order runs clockwise, as on a real wheel.
inline constexpr double kZeroPocketAngle = 90.0;

// Radii, outside in. The bowl: its outer skirt and rim, the ball track under the rim, the
// sloping apron with the deflectors; then the turning rotor: the ring of numbers, the pockets
// between their frets, and the cone up to the centre piece.
inline constexpr double kRimOuter = 14.0;
inline constexpr double kRimInner = 13.2; // the wall the ball runs against
inline constexpr double kTrackInner = 12.2; // where the ball track meets the apron
inline constexpr double kApronInner = 9.8; // the apron's lower edge
inline constexpr double kRotorOuter = 9.6;
inline constexpr double kNumbersInner = 8.3; // the outer wall of the pockets
inline constexpr double kPocketsInner = 6.5; // the inner wall of the pockets, the foot of the cone
inline constexpr double kConeTop = 1.5; // where the centre piece stands

inline constexpr double kRimHeight = 2.2;
inline constexpr double kTrackOuterHeight = 1.2;
inline constexpr double kTrackInnerHeight = 1.0;
inline constexpr double kApronInnerHeight = 0.6;
inline constexpr double kRotorOuterHeight = 0.55;
inline constexpr double kNumbersInnerHeight = 0.2;
inline constexpr double kPocketFloorHeight = -0.15;
inline constexpr double kFretHeight = 0.45;
inline constexpr double kConeFootHeight = 0.55;
inline constexpr double kConeTopHeight = 1.9;

inline constexpr double kFretHalfWidth = 0.06; // across the fret, along the circle

// The deflectors on the apron: eight, alternately standing along the ball's path and across it.
inline constexpr int kDeflectorCount = 8;
inline constexpr double kDeflectorRadius = 11.0;
struct TDeflector {
    double Angle; // degrees, as above
    double AlongPath; // half its length along the circle
    double AcrossPath; // half its length along the radius
    double Height;
};
std::array<TDeflector, kDeflectorCount> Deflectors();

// The height of the surface a ball rests on at radius r (frets and deflectors left out): the
// ball track, the apron, the number ring, the pocket floor, the cone.
double SurfaceHeight(double r);

// The centre angle of the pocket at wheel-order position `position` (0 is zero's pocket).
double PocketCentreAngle(int position);
// The fret between position `position` and the next one clockwise.
double FretAngle(int position);
// The wheel-order position of the pocket whose sector holds `angleDegrees`.
int PocketAtAngle(double angleDegrees);
// The angle of a point of the wheel's frame seen from above.
double AngleOf(double x, double z);

// Whether a ball centred at (x, y, z) of the wheel's frame rests in a pocket: between its
// walls and down at the floor.
bool InPocketRing(double x, double y, double z);

} // namespace korvella::wheel
