// What the sound set reads from the rest of the program: the class volumes and the language.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvella
{

// A sound's class, told by the first letter of its name: "e" effect, "s" music, anything else voice.
enum class TSoundClass : std::uint8_t {
    Voice = 0,
    Effect = 1,
    Music = 2,
};

constexpr TSoundClass SoundClassOf(std::string_view name)
{
    if (name.starts_with('e'))
        return TSoundClass::Effect;
    if (name.starts_with('s'))
        return TSoundClass::Music;
    return TSoundClass::Voice;
}

class TSoundSettings
{
public:
    virtual ~TSoundSettings() = default;
    // The player's volume for the class, 0..100.
    virtual std::int32_t ClassVolume(TSoundClass soundClass) const = 0;
    // True with the English interface, false with the Russian one.
    virtual bool EnglishInterface() const = 0;
};

} // namespace korvella
