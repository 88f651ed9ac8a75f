// Every input must end in a value or an UpdateError: never a crash, a hang or a read out of bounds.
#include "update/fuzz/PackageFuzzTarget.h"

#include "update/PackageFormat.h"
#include "update/PatchCodec.h"
#include "update/UpdateKeys.h"

#include <array>
#include <span>

namespace korvella
{

void FuzzPackageInput(const std::uint8_t* data, std::size_t size)
{
    static const TKeyPair keys = MakeKeyPair(std::array<std::uint8_t, 32> {1});
    const std::span<const std::uint8_t> input(data, size);
    try {
        ReadPackage(input, keys.Public, {1003, 1004});
    } catch (const UpdateError&) {
    }
    try {
        ReadPackageArchive(input);
    } catch (const UpdateError&) {
    }
    static const std::array<std::uint8_t, 64> reference {};
    try {
        ApplyPatch(reference, input);
    } catch (const UpdateError&) {
    }
}

} // namespace korvella
