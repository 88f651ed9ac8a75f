// Placing a control on a title page's scene: the one way every page (login, web pages) lays out its own.
#pragma once

#include "toolkit/DXFont.h"
#include "toolkit/DXScene.h"

namespace korvella
{

namespace platform
{
class PictureItem;
}

// A control of the page; its picture (which would size it to one pattern) comes first.
template<class T>
T* PlacePageControl(
    TDXScene* scene, platform::PictureItem* picture, int x, int y, int w, int h, const TDXFont& font)
{
    auto* control = Create<T>(scene);
    if (picture)
        control->SetPicture(picture);
    control->X = x;
    control->Y = y;
    control->Width = w;
    control->Height = h;
    control->SetFont(font);
    return control;
}

} // namespace korvella
