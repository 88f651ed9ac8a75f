// A container control a screen or page is built in; showing a page activates its scene.
#pragma once

#include "toolkit/DXControl.h"

namespace korvella
{

class TDXScene : public TDXControl
{
public:
    explicit TDXScene(TGameSprite* aParent);

    // Brings the scene above its siblings and takes the keyboard from the previous page.
    void Activate();
};

} // namespace korvella
