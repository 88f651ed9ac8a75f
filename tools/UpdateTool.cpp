// Key pairs and packages for korvella-update.
#include "tools/UpdateTool.h"

#include "update/ExecutableParts.h"
#include "update/PatchCodec.h"
#include "update/UpdateKeys.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvella
{

namespace
{

// Client files share the bound kMaxPatchedFileSize; a larger one makes ReadWholeFile throw.
constexpr std::uintmax_t kMaxClientSize = kMaxPatchedFileSize;

// Creates `path` with `mode` (never over an existing file) and writes `text`.
void WriteNewFile(const std::filesystem::path& path, const std::string& text, mode_t mode)
{
    // O_EXCL makes open fail whenever the path exists, even one created after WriteKeyPair's
    // existence check. The mode is further narrowed by the process umask.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        throw UpdateError("cannot create " + path.string() + ": " + std::strerror(errno));
    // A short write counts as failure, and close still runs so the descriptor is released; a
    // failing close is reported too.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = close(fd) == 0;
    if (!written || !closed)
        throw UpdateError("cannot write " + path.string());
}

std::string ReadText(const std::filesystem::path& path)
{
    // WriteKeyPair writes one hex line per key file, so a key file over 4096 bytes is refused by
    // ReadWholeFile.
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path, 4096);
    return {bytes.begin(), bytes.end()};
}

} // namespace

std::string PackageFileName(TBuildPair pair)
{
    // Builds 41 to 42 give "up_41_42.dat", with plain decimal numbers and no padding.
    return "up_" + std::to_string(pair.From) + "_" + std::to_string(pair.To) + ".dat";
}

void WriteKeyPair(const std::filesystem::path& prefix)
{
    const TKeyPair pair = MakeKeyPair();
    std::filesystem::path publicFile = prefix;
    publicFile += ".pub";
    std::filesystem::path secretFile = prefix;
    secretFile += ".sec";
    // Both names are checked before either is written, so an existing .pub or .sec leaves both
    // untouched.
    if (std::filesystem::exists(publicFile) || std::filesystem::exists(secretFile))
        throw UpdateError("a key named " + prefix.string() + " exists already; it is never overwritten");
    // The secret key is written first with mode 0600, then the public one with 0644; each holds
    // the hex text and a newline.
    WriteNewFile(secretFile, ToHex(pair.Secret) + "\n", 0600);
    WriteNewFile(publicFile, ToHex(pair.Public) + "\n", 0644);
}

std::vector<std::uint8_t> MakePackageFromClients(const std::filesystem::path& oldClient,
    const std::filesystem::path& newClient, TBuildPair pair, const std::filesystem::path& secretKeyFile)
{
    // The key is parsed before the clients are read, so a wrong key file fails before any large
    // file is loaded.
    const std::optional<TSecretKey> key = ParseSecretKey(ReadText(secretKeyFile));
    if (!key)
        throw UpdateError(secretKeyFile.string() + " holds no secret key");
    const std::vector<std::uint8_t> oldBytes = ReadWholeFile(oldClient, kMaxClientSize);
    const std::vector<std::uint8_t> newBytes = ReadWholeFile(newClient, kMaxClientSize);
    // The parts are spans into oldBytes and newBytes, which stay alive until MakePackage returns.
    const TExecutableParts oldParts = SplitExecutable(oldBytes);
    const TExecutableParts newParts = SplitExecutable(newBytes);
    TEntries entries;
    // Both patches are always made, even for a part that did not change.
    entries[kProgramPatchEntry] = MakePatch(oldParts.Image, newParts.Image);
    entries[kArchivePatchEntry] = MakePatch(oldParts.Archive, newParts.Archive);
    return MakePackage(entries, pair, *key);
}

std::string VerifyPackageFile(const std::filesystem::path& package, TBuildPair pair,
    const std::filesystem::path& publicKeyFile, const std::filesystem::path& oldClient,
    const std::filesystem::path& newClient)
{
    const std::optional<TPublicKey> key = ParsePublicKey(ReadText(publicKeyFile));
    if (!key)
        throw UpdateError(publicKeyFile.string() + " holds no public key");
    const std::vector<std::uint8_t> bytes = ReadWholeFile(package, kMaxPackageSize);
    const TEntries entries = ReadPackage(bytes, *key, pair);
    // For example "up_41_42.dat: signed package for builds 41 to 42; upd.dat 310 bytes upe.dat
    // 1200 bytes". Entries come in the map's name order, so upd.dat comes before upe.dat.
    std::string report = package.string() + ": signed package for builds " + std::to_string(pair.From)
        + " to " + std::to_string(pair.To) + ";";
    for (const auto& [name, content] : entries)
        report += " " + name + " " + std::to_string(content.size()) + " bytes";
    if (oldClient.empty())
        return report;

    // Rebuild the new client the way the updater does and compare it with the real one.
    const std::vector<std::uint8_t> oldBytes = ReadWholeFile(oldClient, kMaxClientSize);
    const TExecutableParts oldParts = SplitExecutable(oldBytes);
    // A part whose patch entry is absent is copied unchanged, and errors from ApplyPatch pass to
    // the caller.
    const auto patched = [&](const char* entry, std::span<const std::uint8_t> part) {
        const auto found = entries.find(entry);
        return found == entries.end() ? std::vector<std::uint8_t>(part.begin(), part.end())
                                      : ApplyPatch(part, found->second);
    };
    std::vector<std::uint8_t> rebuilt = patched(kProgramPatchEntry, oldParts.Image);
    const std::vector<std::uint8_t> archive = patched(kArchivePatchEntry, oldParts.Archive);
    // The image followed by the archive is the layout SplitExecutable divides, so the result
    // compares byte for byte with a whole client file.
    rebuilt.insert(rebuilt.end(), archive.begin(), archive.end());
    if (!newClient.empty() && rebuilt != ReadWholeFile(newClient, kMaxClientSize))
        throw UpdateError("the package does not turn " + oldClient.string() + " into " + newClient.string());
    // Without --new, the line only says the package applies to the old client, since both patches
    // ran without error.
    return report + (newClient.empty() ? "; it applies to " : "; it turns ") + oldClient.string()
        + (newClient.empty() ? "" : " into " + newClient.string());
}

} // namespace korvella
