// A blackjack round as servers stored it before the shoe had a part of its own ("bj1"), for the tests that
// check such rounds still resume.
#pragma once

#include <string>

namespace korvella
{

// Box 2 holds T1 and 92 against the dealer's 91 (73 in the hole), waiting for its decision; the shoe dealt
// those four and holds K1 next, then twos.
inline std::string OldFormRoundInPlay()
{
    std::string text = "bj1 step=1 cur=2 ins=0 dc=1 dealer=9173 h1=0,0000, h2=10,0000,T192 h3=0,0000, "
                       "h4=0,0000, h5=0,0000, h6=0,0000, shoe=4:T1919273K1";
    for (int card = 5; card < 312; ++card)
        text += "21";
    return text;
}

} // namespace korvella
