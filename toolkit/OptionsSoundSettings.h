// The sound settings of the running program: the options record's volumes and language flag.
#pragma once

#include "base/OptionsRecord.h"
#include "toolkit/SoundSettings.h"

namespace korvella
{

// Reads the record at every call, so a change on the options page or a language switch (which
// stores its choice in EnglishLanguage) counts from the next sound on.
class TOptionsSoundSettings final : public TSoundSettings
{
public:
    explicit TOptionsSoundSettings(const OptionsRecord& record)
        : record_(record)
    {
    }
    std::int32_t ClassVolume(TSoundClass soundClass) const override;
    bool EnglishInterface() const override;

private:
    const OptionsRecord& record_;
};

} // namespace korvella
