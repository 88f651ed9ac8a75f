// The wheel's two models as meshes: the wheel (bowl, apron with deflectors, number ring,
// pockets with their frets, cone; materials disk then gold) and the centre piece (gold).
#pragma once

#include "platform/gl/Model.h"

namespace korvella
{

// The disk picture is a view of the wheel from straight above: it spans this radius from its
// centre to each edge, and every surface of the disk material takes its colour from the
// point of the picture right above it.
inline constexpr double kDiskPictureRadius = 14.2;

platform::gl::ModelData MakeWheelModel();
platform::gl::ModelData MakeCentrePieceModel();

} // namespace korvella
