// The wheel's pictures: the disk seen from above (wood, number ring, pockets, cone), brushed
// gold, the surroundings the gold mirrors, the table behind the wheel and the wheel's shadow.
#pragma once

#include "assets/fontpix/CairoCanvas.h"
#include "assets/fontpix/FontFace.h"

#include <array>

namespace korvella
{

inline constexpr int kDiskPictureSize = 1024;

// The top view of the wheel, kDiskPictureRadius from the centre to each edge; the numbers
// stand in their pockets' sectors in the wheel order, their heads outwards.
TCairoCanvas DrawDiskPicture(const TFontFace& numbers);
TCairoCanvas DrawGoldPicture();
// Face 0..5 (+x, -x, +y, -y, +z, -z) of the room the wheel stands in: warm lamps above, dark
// panelled walls, green felt below.
TCairoCanvas DrawRoomFace(int face);
// The same room as one sphere-map picture, for drivers without cube maps.
TCairoCanvas DrawRoomSphere();
// What the 3D view shows behind the wheel: the corner of the table it lies over.
TCairoCanvas DrawWheelBackdrop(const TFontFace& bold);
// The wheel's shadow on that corner, pure black where nothing is drawn (the view leaves it out).
TCairoCanvas DrawWheelShadow(const TFontFace& bold);

} // namespace korvella
