// An in-memory secret store for tests; it can play an absent secret service.
#pragma once

#include "platform/system/SecretStore.h"

#include <map>
#include <string>

namespace korvella
{

class FakeSecretStore final : public platform::SecretStore
{
public:
    // False plays a desktop without a secret service: nothing is found or kept.
    bool Available = true;
    std::map<std::string, std::string> Entries;
    int Writes = 0;

    std::optional<std::string> Lookup(const std::string& entry) override
    {
        if (!Available)
            return std::nullopt;
        const auto it = Entries.find(entry);
        if (it == Entries.end())
            return std::nullopt;
        return it->second;
    }
    bool Store(const std::string& entry, const std::string& secret) override
    {
        if (!Available)
            return false;
        ++Writes;
        Entries[entry] = secret;
        return true;
    }
    bool Clear(const std::string& entry) override
    {
        if (!Available)
            return false;
        ++Writes;
        Entries.erase(entry);
        return true;
    }
};

} // namespace korvella
