// The user's protected store for secrets, seen as one entry per name.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace korvella::platform
{

// One program's entries in the desktop's secret store. Every call is best effort: when
// no secret service is reachable, Lookup finds nothing and Store/Clear report false;
// none of them shows anything to the user.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    virtual std::optional<std::string> Lookup(const std::string& entry) = 0;
    virtual bool Store(const std::string& entry, const std::string& secret) = 0;
    virtual bool Clear(const std::string& entry) = 0;
};

// The desktop's secret service (libsecret), for the program named `application`.
std::unique_ptr<SecretStore> CreateDesktopSecretStore(const std::string& application);

} // namespace korvella::platform
