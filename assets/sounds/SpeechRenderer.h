// TSpeechRenderer: speaks a text with eSpeak NG into a sound at the shared rate.
#pragma once

#include "assets/sounds/Pcm.h"

#include <string>

namespace korvella
{

struct TSpeechVoice {
    std::string Name; // eSpeak NG voice with variant, e.g. "en-us+m3"
    int WordsPerMinute = 150;
    int Pitch = 50; // 0..100
    int PitchRange = 50; // 0..100
};

class TSpeechRenderer
{
public:
    // Starts eSpeak NG (once per process); throws std::runtime_error when it cannot.
    TSpeechRenderer();

    // `text` in UTF-8. The result is trimmed of the silence around the words and resampled to
    // kSoundRate. Throws std::runtime_error naming the voice or text when nothing comes out.
    TPcm Speak(const TSpeechVoice& voice, const std::string& text);

    // eSpeak NG's version text, part of every voice entry's cache key.
    static std::string Version();
};

} // namespace korvella
