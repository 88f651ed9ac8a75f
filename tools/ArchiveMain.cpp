// korvella-archive: builds, lists, extracts and appends resource archives and update packages.
#include "archive/ArchiveError.h"
#include "platform/text/Cp1251.h"
#include "tools/ArchiveTool.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace
{

// Printed in two places: to standard error with status 2 when no command is given, and to standard
// output with status 0 when the first argument asks for help.
constexpr const char* kUsage = R"(Usage: korvella-archive COMMAND ...

Commands:
  build OUT (--dir FOLDER | --manifest FILE) [--package] [--raw | --compress]
      Write an archive of every file under FOLDER (named by its relative path with
      backslashes) or of the entries a manifest lists. A manifest line is NAME=PATH, with
      PATH relative to the manifest; "*" before PATH always compresses the entry, "!" stores
      it raw. By default an entry is compressed when that makes it smaller. --raw stores
      every folder entry raw, --compress compresses every one. --package writes the
      directory with the bare entry names first, as update packages carry it.
  list FILE [--long]
      Print the entry names of the archive at the end of FILE, one a line. --long adds the
      offset, the storage and the content size.
  extract FILE [--out FOLDER] [NAME...]
      Write the named entries (all when none is named) under FOLDER (default: the current
      folder), backslashes becoming folders.
  append EXE ARCHIVE [--out FILE]
      Write EXE with ARCHIVE appended to FILE (default: EXE itself), executable.
  --help
      Show this text.

Names are Windows-1251 in the archive and UTF-8 on the command line and on screen.
)";

// Status 2 marks a usage problem found before any work starts, while main turns an exception from
// the work itself into status 1; callers can tell the two apart.
int Fail(const std::string& message)
{
    std::cerr << "korvella-archive: " << message << '\n';
    return 2;
}

// Splits the arguments after the command into plain words and "--option [value]" pairs.
struct Arguments {
    // Plain arguments in the order given; for build the single word is OUT, for extract the first
    // word is FILE and the rest are entry names.
    std::vector<std::string> Words;
    // Kept in order with duplicates; an option that takes no value is stored with an empty value.
    std::vector<std::pair<std::string, std::string>> Options;

    // Linear search, so a repeated option counts once: "--raw --raw" is the same as "--raw".
    bool Has(const std::string& option) const
    {
        for (const auto& [name, value] : Options)
            if (name == option)
                return true;
        return false;
    }
    // Returns the first occurrence: "--out a --out b" gives "a". Returns an empty string both when
    // the option is absent and when it takes no value, so callers check Has first.
    std::string Value(const std::string& option) const
    {
        for (const auto& [name, value] : Options)
            if (name == option)
                return value;
        return {};
    }
};

// Starts at 2 because argv[1] is the command. A bare "--" is not longer than two characters and so
// becomes a word. Only options listed in withValue take the next argument, even one that starts
// with "--": "--out --long" gives --out the value "--long". Any other option, known or not, is
// stored without a value.
bool Parse(int argc, char** argv, const std::vector<std::string>& withValue, Arguments& arguments,
    std::string& error)
{
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() > 2 && arg.starts_with("--")) {
            std::string value;
            if (std::find(withValue.begin(), withValue.end(), arg) != withValue.end()) {
                // A value option as the last argument is reported instead of reading past argv.
                if (i + 1 >= argc) {
                    error = arg + " needs a value";
                    return false;
                }
                value = argv[++i];
            }
            arguments.Options.emplace_back(arg, value);
        } else {
            arguments.Words.push_back(arg);
        }
    }
    return true;
}

// Run after Parse succeeds, so the first unknown option by position is the one reported; "--help"
// after a command lands here too.
bool OnlyKnown(const Arguments& arguments, const std::vector<std::string>& known, std::string& error)
{
    for (const auto& [name, value] : arguments.Options) {
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            error = "unknown option " + name + " (see --help)";
            return false;
        }
    }
    return true;
}

// Command-line names are UTF-8 but archive names are Windows-1251; a name with no such form
// throws, and main reports it with status 1.
std::string ToArchiveName(const std::string& utf8)
{
    const auto name = korvella::platform::Utf8ToCp1251(utf8);
    if (!name)
        throw korvella::ArchiveError("name \"" + utf8 + "\" has no Windows-1251 form");
    return *name;
}

// main has already checked that argc is at least 2, so argv[1] exists.
int Run(int argc, char** argv)
{
    using namespace korvella;
    const std::string command = argv[1];
    Arguments arguments;
    std::string error;
    if (command == "build") {
        const std::vector<std::string> known = {"--dir", "--manifest", "--package", "--raw", "--compress"};
        if (!Parse(argc, argv, {"--dir", "--manifest"}, arguments, error)
            || !OnlyKnown(arguments, known, error))
            return Fail(error);
        // Comparing the two Has results catches both cases at once: neither option given (false ==
        // false) and both given (true == true).
        if (arguments.Words.size() != 1 || arguments.Has("--dir") == arguments.Has("--manifest"))
            return Fail("build needs OUT and one of --dir FOLDER or --manifest FILE (see --help)");
        if (arguments.Has("--raw") && arguments.Has("--compress"))
            return Fail("--raw and --compress exclude each other");
        // The mode reaches only folder entries; manifest entries take their mode from the "*" or
        // "!" marker on each line.
        const EntryMode mode = arguments.Has("--raw") ? EntryMode::Raw
            : arguments.Has("--compress")             ? EntryMode::Compressed
                                                      : EntryMode::Auto;
        const auto entries = arguments.Has("--dir") ? EntriesFromFolder(arguments.Value("--dir"), mode)
                                                    : EntriesFromManifest(arguments.Value("--manifest"));
        BuildArchive(entries, arguments.Words[0],
            arguments.Has("--package") ? DirectoryForm::Package : DirectoryForm::Plain);
        return 0;
    }
    if (command == "list") {
        if (!Parse(argc, argv, {}, arguments, error) || !OnlyKnown(arguments, {"--long"}, error))
            return Fail(error);
        if (arguments.Words.size() != 1)
            return Fail("list needs exactly one FILE (see --help)");
        ListArchive(arguments.Words[0], arguments.Has("--long"), std::cout);
        return 0;
    }
    if (command == "extract") {
        if (!Parse(argc, argv, {"--out"}, arguments, error) || !OnlyKnown(arguments, {"--out"}, error))
            return Fail(error);
        if (arguments.Words.empty())
            return Fail("extract needs FILE (see --help)");
        std::vector<std::string> names;
        // Every name is converted before the archive is opened, so a name with no Windows-1251
        // form fails before any file is written.
        for (std::size_t i = 1; i < arguments.Words.size(); ++i)
            names.push_back(ToArchiveName(arguments.Words[i]));
        const std::string folder = arguments.Has("--out") ? arguments.Value("--out") : ".";
        ExtractEntries(arguments.Words[0], names, folder, std::cout);
        return 0;
    }
    if (command == "append") {
        if (!Parse(argc, argv, {"--out"}, arguments, error) || !OnlyKnown(arguments, {"--out"}, error))
            return Fail(error);
        if (arguments.Words.size() != 2)
            return Fail("append needs EXE and ARCHIVE (see --help)");
        // Without --out the executable given as EXE is rewritten in place.
        const std::string out = arguments.Has("--out") ? arguments.Value("--out") : arguments.Words[0];
        AppendArchive(arguments.Words[0], arguments.Words[1], out);
        return 0;
    }
    return Fail("unknown command \"" + command + "\" (see --help)");
}

} // namespace

int main(int argc, char** argv)
{
    // No command at all: the usage goes to standard error and the status is 2, as for other usage
    // mistakes.
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string first = argv[1];
    // Help is recognised only as the first argument; after a command "--help" is rejected by
    // OnlyKnown.
    if (first == "--help" || first == "-h" || first == "help") {
        std::cout << kUsage;
        return 0;
    }
    // Exceptions from the commands (archive errors, filesystem errors) end the run with status 1
    // and their message.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "korvella-archive: " << error.what() << '\n';
        return 1;
    }
}
