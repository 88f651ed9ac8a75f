// libsecret calls behind SecretStore; errors are dropped so a missing service only means
// that nothing is remembered.
#include "platform/system/LibsecretStore.h"

#include <libsecret/secret.h>

namespace korvella::platform
{
namespace
{

const SecretSchema* Schema()
{
    // Built field by field: the struct ends in private padding we leave zeroed.
    static const SecretSchema schema = [] {
        SecretSchema value {};
        value.name = "org.korvella.Client.Secret";
        value.flags = SECRET_SCHEMA_NONE;
        value.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
        value.attributes[1] = {"entry", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return value;
    }();
    return &schema;
}

// Owns a GError so every early return frees it.
class ErrorHolder
{
public:
    ErrorHolder() = default;
    ~ErrorHolder()
    {
        if (error_)
            g_error_free(error_);
    }
    ErrorHolder(const ErrorHolder&) = delete;
    ErrorHolder& operator=(const ErrorHolder&) = delete;

    GError** Out() { return &error_; }
    bool Failed() const { return error_ != nullptr; }

private:
    GError* error_ = nullptr;
};

} // namespace

LibsecretStore::LibsecretStore(std::string application)
    : application_(std::move(application))
{
}

std::optional<std::string> LibsecretStore::Lookup(const std::string& entry)
{
    ErrorHolder error;
    gchar* secret = secret_password_lookup_sync(
        Schema(), nullptr, error.Out(), "application", application_.c_str(), "entry", entry.c_str(), nullptr);
    if (error.Failed() || !secret)
        return std::nullopt;
    std::string result(secret);
    secret_password_free(secret); // wipes the library's copy before freeing it
    return result;
}

bool LibsecretStore::Store(const std::string& entry, const std::string& secret)
{
    ErrorHolder error;
    const std::string label = application_ + " " + entry;
    const gboolean stored
        = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
            nullptr, error.Out(), "application", application_.c_str(), "entry", entry.c_str(), nullptr);
    return stored && !error.Failed();
}

bool LibsecretStore::Clear(const std::string& entry)
{
    ErrorHolder error;
    secret_password_clear_sync(
        Schema(), nullptr, error.Out(), "application", application_.c_str(), "entry", entry.c_str(), nullptr);
    return !error.Failed();
}

std::unique_ptr<SecretStore> CreateDesktopSecretStore(const std::string& application)
{
    return std::make_unique<LibsecretStore>(application);
}

} // namespace korvella::platform
