// The game engine as screens hold it: a sprite engine with its drawing component as a property.
#pragma once

#include "toolkit/CustomGameEngine.h"

namespace korvella
{

class TGameEngine : public TCustomGameEngine
{
public:
    platform::DrawingComponent* DXDraw() const { return DrawingComponent(); }
    void SetDXDraw(platform::DrawingComponent* value) { AttachTo(value); }
};

} // namespace korvella
