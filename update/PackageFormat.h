// The update package: a signed header in front of an archive of patch entries.
//
// Layout (integers 32-bit little-endian):
//   "KVUPDAT1" | from build | to build | Ed25519 signature (64 bytes) | archive
// The archive is the resource archive's layout with the package directory (bare names first), so
// the archive reader also finds it at the end of the file. The signature covers a fixed context
// text, the build pair and every byte of the archive: a package made for another pair, or changed
// in any byte, does not verify. Nothing of the archive is read before the signature holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvella
{

// Every refusal of a package or key: the message says what is wrong in words a player can read.
class UpdateError : public std::runtime_error
{
public:
    explicit UpdateError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

struct TBuildPair {
    std::uint32_t From = 0;
    std::uint32_t To = 0;
    bool operator==(const TBuildPair&) const = default;
};

using TPublicKey = std::array<std::uint8_t, 32>;
using TSecretKey = std::array<std::uint8_t, 64>;
using TEntries = std::map<std::string, std::vector<std::uint8_t>>;

// The only entries a package may carry: the program-image patch and the archive patch.
inline constexpr const char* kProgramPatchEntry = "upe.dat";
inline constexpr const char* kArchivePatchEntry = "upd.dat";
inline constexpr std::size_t kPackageHeaderSize = 8 + 4 + 4 + 64;
// No real package comes near this; it bounds what a hostile server can make us hold.
inline constexpr std::size_t kMaxPackageSize = std::size_t {512} << 20;

// Builds a signed package of `entries` (names from the two above) for `pair`.
std::vector<std::uint8_t> MakePackage(const TEntries& entries, TBuildPair pair, const TSecretKey& key);

// Puts the signed header in front of `archive` as it stands (the tests sign hostile archives with it).
std::vector<std::uint8_t> SignPackageArchive(
    std::span<const std::uint8_t> archive, TBuildPair pair, const TSecretKey& key);

// The build pair the header claims (unsigned: only for messages). Throws for a file that is no package.
TBuildPair PackageHeaderPair(std::span<const std::uint8_t> package);

// Checks the signature for `expected` and then reads the archive; returns its entries. Throws
// UpdateError for a package of another pair, a wrong key, any changed byte, an entry that is not
// one of the two expected names, or a damaged archive.
TEntries ReadPackage(std::span<const std::uint8_t> package, const TPublicKey& key, TBuildPair expected);

// The archive part alone, after the signature held: exactly the expected entries, each decompressed.
TEntries ReadPackageArchive(std::span<const std::uint8_t> archive);

// Whether `name` may be written into the work folder: one of the two entry names, nothing else.
bool IsAllowedEntryName(const std::string& name);

} // namespace korvella
