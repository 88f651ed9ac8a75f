// A check box: clicking toggles it and reports the change.
#pragma once

#include "toolkit/DXCheckBase.h"

namespace korvella
{

class TDXCheckBox : public TDXCheckBase
{
public:
    explicit TDXCheckBox(TGameSprite* aParent);

    // Without a picture, our own box (ticked when checked, grey when disabled), then the caption.
    void DrawSelf() override;
    // Toggles also while disabled, since Enabled changes only the look.
    void Click() override;
};

} // namespace korvella
