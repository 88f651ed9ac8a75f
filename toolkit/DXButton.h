// A push button: picture rows for its looks and a caption, centred or at the bottom left.
#pragma once

#include "toolkit/DXControl.h"

#include <cstdint>
#include <string>

namespace korvella
{

class TDXButton : public TDXControl
{
public:
    explicit TDXButton(TGameSprite* aParent);

    void DrawSelf() override;

    static constexpr std::uint8_t kAlignCentre = 2;
    // kAlignCentre centres the caption; any other value puts it at the bottom left.
    std::uint8_t Alignment = kAlignCentre;
    std::string Caption;
};

} // namespace korvella
