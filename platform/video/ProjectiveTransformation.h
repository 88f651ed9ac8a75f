// Maps a source rectangle onto any four destination corners (a perspective warp of a picture).
#pragma once

#include "platform/video/Rect.h"

#include <array>

namespace korvella::platform
{

class Bitmap32;

struct PointF {
    double X = 0;
    double Y = 0;
};

// Corner 0 receives the source rectangle's top-left, 1 its top-right, 2 its bottom-right and
// 3 its bottom-left. Destination pixels are sampled at their centres through the inverse mapping.
class ProjectiveTransformation
{
public:
    void SetSourceRect(const Rect& rect);
    const Rect& SourceRect() const { return source_; }
    void SetCorner(int index, double x, double y);
    PointF Corner(int index) const;

    // False when the corners or the source rectangle are degenerate (no inverse exists);
    // transforming through an invalid mapping draws nothing.
    bool Valid() const;
    // Source point to destination point, and back.
    PointF Map(double x, double y) const;
    PointF Unmap(double x, double y) const;
    // The smallest pixel rectangle holding the four corners.
    Rect DestinationBounds() const;

    // Draws `src` into `dst` through this mapping: every destination pixel whose centre maps
    // inside the source rectangle takes the sampled source pixel (with src's stretch filter),
    // combined by src's draw mode and master alpha. Pixels outside stay unchanged.
    void Transform(Bitmap32& dst, const Bitmap32& src) const;

private:
    void Update() const;

    Rect source_;
    std::array<PointF, 4> corners_ {};
    // Source -> destination matrix (row-major 3x3) and its inverse, rebuilt on demand.
    mutable std::array<double, 9> forward_ {};
    mutable std::array<double, 9> inverse_ {};
    mutable bool valid_ = false;
    mutable bool dirty_ = true;
};

// The usual call form: Transform(destination, source, mapping).
void Transform(Bitmap32& dst, const Bitmap32& src, const ProjectiveTransformation& mapping);

} // namespace korvella::platform
