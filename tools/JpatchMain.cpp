// jpatch: rebuilds a file from the old file and a patch (old, patch, new), as the updater calls it.
#include "platform/system/AtomicFile.h"
#include "update/ExecutableParts.h"
#include "update/PackageFormat.h"
#include "update/PatchCodec.h"

#include <iostream>
#include <string>

// Exit status: 0 when NEW was written, 1 for any failure while reading, patching or writing, and 2
// for a wrong argument count.
int main(int argc, char** argv)
{
    using namespace korvella;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout
            << "Usage: jpatch OLD PATCH NEW\n"
               "Writes NEW, the file PATCH makes of OLD (a patch made by korvella-update make).\n"
               "NEW is written whole or not at all. Exit status: 0 success, 1 failure, 2 wrong usage.\n";
        return 0;
    }
    if (argc != 4) {
        std::cerr << "jpatch: needs OLD PATCH NEW (see --help)\n";
        return 2;
    }
    try {
        // OLD and PATCH are both read with the same size limit, kMaxPatchedFileSize.
        const std::vector<std::uint8_t> oldFile = ReadWholeFile(argv[1], kMaxPatchedFileSize);
        const std::vector<std::uint8_t> patch = ReadWholeFile(argv[2], kMaxPatchedFileSize);
        const std::vector<std::uint8_t> newFile = ApplyPatch(oldFile, patch);
        std::string error;
        // Reached only after ApplyPatch has returned, so a patch that throws leaves NEW untouched.
        // A write failure comes back as a string and is rethrown so it gets the same status 1 as
        // the other failures.
        if (!platform::WriteFileAtomically(argv[3], newFile, &error))
            throw UpdateError(error);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "jpatch: " << error.what() << "\n";
        return 1;
    }
}
