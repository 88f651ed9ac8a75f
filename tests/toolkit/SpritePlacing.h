// Places a new sprite or control on its parent, the way the toolkit tests and benches build trees.
#pragma once

#include "toolkit/GameSprite.h"

namespace korvella::testkit
{

// A new `T` owned by `parent` at (x, y) with the given size.
template<class T> T* Place(TGameSprite* parent, double x, double y, int w, int h)
{
    auto* sprite = Create<T>(parent);
    sprite->X = x;
    sprite->Y = y;
    sprite->Width = w;
    sprite->Height = h;
    return sprite;
}

} // namespace korvella::testkit
