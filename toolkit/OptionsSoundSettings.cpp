// The options record's view of the sound settings.
#include "toolkit/OptionsSoundSettings.h"

namespace korvella
{

std::int32_t TOptionsSoundSettings::ClassVolume(TSoundClass soundClass) const
{
    switch (soundClass) {
    case TSoundClass::Effect:
        return record_.EffectsVolume;
    case TSoundClass::Music:
        return record_.MusicVolume;
    case TSoundClass::Voice:
        break;
    }
    return record_.VoiceVolume;
}

bool TOptionsSoundSettings::EnglishInterface() const
{
    return record_.EnglishLanguage != 0;
}

} // namespace korvella
