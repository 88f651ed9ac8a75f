// korvella-assets: makes every entry of the client's resource archive from the repository.
#include "archive/ArchiveError.h"
#include "archive/ArchiveWriter.h"
#include "assets/kit/AssetBuilder.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace
{

// Printed by --help; the defaults it states are those of Options below.
constexpr const char* kUsage = R"(Usage: korvella-assets [options]

Makes every entry of the Korvella resource archive from the code and data in the repository
and writes the archive. Entries whose inputs have not changed come from the cache.

Options:
  --out FILE       write the archive to FILE (required unless --list)
  --source DIR     the repository root (default: the one this program was built from)
  --cache DIR      keep made entries in DIR between runs (default: no cache)
  --preview DIR    let producers write previews (PNG) into DIR
  --list           print the names of all entries and exit
  --quiet          print only errors
  --help           show this text
)";

struct Options {
    std::string Out;
    // Defaults to KORVELLA_SOURCE_DIR, a macro the build must define, so a plain run reads the
    // tree the program was built from.
    std::string Source = KORVELLA_SOURCE_DIR;
    std::string Cache;
    std::string Preview;
    bool List = false;
    bool Quiet = false;
};

// Returns 0 to go on, or the exit code.
int ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option as its value and advances i past it, so the loop
        // does not read it as an option; e.g. "--out a.pak" sets Out to a.pak. An option given
        // last with no value fails with 2.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) {
                std::cerr << "korvella-assets: " << arg << " needs a value\n";
                return false;
            }
            target = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            // -1 stands for a clean early exit: main turns it into exit code 0, while 2 marks bad
            // usage.
            return -1;
        } else if (arg == "--out") {
            if (!value(options.Out))
                return 2;
        } else if (arg == "--source") {
            if (!value(options.Source))
                return 2;
        } else if (arg == "--cache") {
            if (!value(options.Cache))
                return 2;
        } else if (arg == "--preview") {
            if (!value(options.Preview))
                return 2;
        } else if (arg == "--list") {
            options.List = true;
        } else if (arg == "--quiet") {
            options.Quiet = true;
        } else {
            std::cerr << "korvella-assets: unknown option " << arg << " (see --help)\n";
            return 2;
        }
    }
    // --list only prints names, so only a build needs an output file.
    if (!options.List && options.Out.empty()) {
        std::cerr << "korvella-assets: --out FILE is required (see --help)\n";
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace korvella;
    Options options;
    if (const int rc = ParseOptions(argc, argv, options); rc != 0)
        return rc < 0 ? 0 : rc;
    try {
        TAssetContext context {options.Source, options.Preview};
        if (!options.Preview.empty())
            std::filesystem::create_directories(context.PreviewDir);
        TAssetRegistry registry;
        // Producers are registered, not run, here; --list therefore prints every entry name
        // without making any entry or touching the cache.
        CollectAssets(registry, context);
        if (options.List) {
            for (const TAssetEntry& entry : registry.Entries())
                std::cout << entry.Name << '\n';
            return 0;
        }
        TAssetCache cache(options.Cache, KitFingerprint(context.SourceDir));
        TAssetBuildReport report;
        std::ostream silent(nullptr); // a stream without a buffer swallows what it is given
        std::ostream& log = options.Quiet ? silent : std::cout;
        // Makes or fetches every entry in memory and fills the report's counts; an exception from
        // any producer leaves before the next line, so Out is not written for a failed build.
        const std::vector<std::uint8_t> archive = BuildAssetArchive(registry, context, cache, log, report);
        WriteFileAtomically(options.Out, archive);
        if (!options.Quiet) {
            std::cout << "korvella-assets: " << registry.Entries().size() << " entries (" << report.Made
                      << " made, " << report.FromCache << " from the cache), " << report.ArchiveBytes
                      << " bytes in " << options.Out << '\n';
        }
    } catch (const std::exception& error) {
        // Any std::exception from registration, building or writing ends the run here with exit
        // code 1, apart from the 2 of usage errors.
        std::cerr << "korvella-assets: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
