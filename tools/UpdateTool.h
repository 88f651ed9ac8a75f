// korvella-update's commands: making key pairs, and making and checking signed update packages.
#pragma once

#include "update/PackageFormat.h"

#include <filesystem>
#include <string>

namespace korvella
{

// Writes PREFIX.pub (the public key, for the build setting) and PREFIX.sec (the secret key, readable
// by its owner only); refuses to overwrite either. Throws UpdateError.
void WriteKeyPair(const std::filesystem::path& prefix);

// The package for clients of build `pair.From` to become `oldClient`'s successor `newClient`:
// patches of the program image and of the resource archive, signed with the secret key file.
std::vector<std::uint8_t> MakePackageFromClients(const std::filesystem::path& oldClient,
    const std::filesystem::path& newClient, TBuildPair pair, const std::filesystem::path& secretKeyFile);

// Checks `package` with the public key file and rebuilds `newClient`'s bytes from `oldClient` when
// given; returns a line describing the package. Throws UpdateError with the reason.
std::string VerifyPackageFile(const std::filesystem::path& package, TBuildPair pair,
    const std::filesystem::path& publicKeyFile, const std::filesystem::path& oldClient,
    const std::filesystem::path& newClient);

// "up_" + from + "_" + to + ".dat", the name the client asks the FTP server for.
std::string PackageFileName(TBuildPair pair);

} // namespace korvella
