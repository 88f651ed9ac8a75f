// What the client's sounds are: the spoken texts in both languages, the voices that speak them,
// each sound's file name and the sound list that ties names to files.
#pragma once

#include "assets/sounds/SpeechRenderer.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

struct TVoiceLine {
    std::string Name; // the sound name, "v_red"
    std::string English; // UTF-8
    std::string Russian; // UTF-8
};

// Every voice sound with its two texts.
const std::vector<TVoiceLine>& VoiceLines();
// Every effect's sound name.
std::vector<std::string_view> EffectNames();
// The music names: "s_back0" .. "s_back5".
std::vector<std::string> MusicNames();

TSpeechVoice EnglishCroupier();
TSpeechVoice RussianCroupier();

// "sounds\sound.ini": one "name=file" line (CR LF) for every sound above.
std::string SoundListText();

} // namespace korvella
