// SecretStore over libsecret (the freedesktop secret service: GNOME Keyring, KWallet).
#pragma once

#include "platform/system/SecretStore.h"

namespace korvella::platform
{

class LibsecretStore final : public SecretStore
{
public:
    // Entries are told apart by two attributes: `application` and the entry's name.
    explicit LibsecretStore(std::string application);

    std::optional<std::string> Lookup(const std::string& entry) override;
    bool Store(const std::string& entry, const std::string& secret) override;
    bool Clear(const std::string& entry) override;

private:
    std::string application_;
};

} // namespace korvella::platform
