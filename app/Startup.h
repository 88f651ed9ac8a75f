// The program's long-lived singletons, created in a fixed order and freed in reverse.
#pragma once

#include "platform/system/SecretStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvella
{

// What start-up takes from outside; the defaults are the running program's.
struct StartupEnvironment {
    // The program's folder; unset means the executable's own.
    std::optional<std::string> ProgramDir;
    // Where the remembered password lives; unset means the desktop's secret service.
    std::function<std::unique_ptr<platform::SecretStore>()> MakeSecretStore;
    // The file whose appended archive the reader opens (the running program passes its own
    // executable); unset leaves the reader closed and makes no sound set. An archive that
    // cannot be read throws ArchiveError out of the constructor.
    std::optional<std::string> ArchiveFile;
};

// Module initialisation of the client. The constructor creates the singletons in their
// order (the program folder, the server connection, the archive reader and sound set,
// the options store, the language table, the screen controller); the destructor frees
// them in reverse. Each singleton is published through its global pointer while alive.
class Startup
{
public:
    explicit Startup(StartupEnvironment environment = {});
    ~Startup() = default;
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

private:
    struct Slot {
        virtual ~Slot() = default;
    };
    template<typename T> struct Owned final : Slot {
        Owned(std::unique_ptr<T> object, T*& global)
            : Object(std::move(object))
            , Global(global)
        {
            Global = Object.get();
        }
        ~Owned() override
        {
            Global = nullptr;
            Object.reset();
        }
        Owned(const Owned&) = delete;
        Owned& operator=(const Owned&) = delete;
        std::unique_ptr<T> Object;
        T*& Global;
    };

    // Frees its slots last-made first, also when a later constructor step throws.
    class Slots
    {
    public:
        Slots() = default;
        ~Slots();
        Slots(const Slots&) = delete;
        Slots& operator=(const Slots&) = delete;
        void Push(std::unique_ptr<Slot> slot) { slots_.push_back(std::move(slot)); }

    private:
        std::vector<std::unique_ptr<Slot>> slots_;
    };

    // Takes `object` into the ordered set and points `global` at it until shut-down.
    template<typename T> T& Adopt(std::unique_ptr<T> object, T*& global)
    {
        T& result = *object;
        slots_.Push(std::make_unique<Owned<T>>(std::move(object), global));
        return result;
    }
    template<typename T, typename... Args> T& Make(T*& global, Args&&... args)
    {
        return Adopt(std::make_unique<T>(std::forward<Args>(args)...), global);
    }

    Slots slots_;
};

// The secret store the options store keeps the password in, alive with Startup.
extern platform::SecretStore* PasswordStore;

} // namespace korvella
