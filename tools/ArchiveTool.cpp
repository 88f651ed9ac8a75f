// The archive tool's commands over the archive library.
#include "tools/ArchiveTool.h"

#include "archive/ArchiveError.h"
#include "archive/ArchiveFile.h"
#include "archive/DataStream.h"
#include "platform/text/Cp1251.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace korvella
{

namespace
{

// Reads the whole file into memory. The parentheses around the first iterator keep the line a
// variable definition rather than a function declaration. A failure to open and a stream left bad
// after the read both become an ArchiveError that names the path.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ArchiveError("cannot read \"" + path.string() + "\"");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw ArchiveError("cannot read \"" + path.string() + "\"");
    return bytes;
}

// Like the command-line conversion, but the message starts with where the name came from: the
// folder, or "manifest:line".
std::string ArchiveName(const std::string& utf8, const std::string& where)
{
    const auto name = platform::Utf8ToCp1251(utf8);
    if (!name)
        throw ArchiveError(where + ": name \"" + utf8 + "\" has no Windows-1251 form");
    return *name;
}

// Strips spaces, tabs and carriage returns at both ends, so CRLF manifest lines parse: "  a=b\r"
// gives "a=b". A line of only blanks gives an empty string.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

// The folder check uses the error_code overload, so a missing folder is reported as "not a folder"
// instead of raising a filesystem exception. Non-regular items such as folders are skipped. Names
// are sorted after conversion, so the archive's entry order does not depend on the order the
// filesystem returns items.
std::vector<TToolEntry> EntriesFromFolder(const std::filesystem::path& folder, EntryMode mode)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        throw ArchiveError("\"" + folder.string() + "\" is not a folder");
    std::vector<TToolEntry> entries;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file())
            continue;
        std::string relative = item.path().lexically_relative(folder).generic_string();
        // The generic form always uses '/', which then becomes the archive's backslash:
        // "snd/a.wav" becomes "snd\a.wav".
        std::replace(relative.begin(), relative.end(), '/', '\\');
        entries.push_back({ArchiveName(relative, folder.string()), item.path(), mode});
    }
    std::sort(entries.begin(), entries.end(),
        [](const TToolEntry& a, const TToolEntry& b) { return a.Name < b.Name; });
    return entries;
}

std::vector<TToolEntry> EntriesFromManifest(const std::filesystem::path& manifest)
{
    std::ifstream file(manifest);
    if (!file)
        throw ArchiveError("cannot read the manifest \"" + manifest.string() + "\"");
    const std::filesystem::path base = manifest.parent_path();
    std::vector<TToolEntry> entries;
    std::string line;
    // Skipped lines are still counted, so "manifest:7" in an error names the seventh line of the
    // file.
    for (int number = 1; std::getline(file, line); ++number) {
        const std::string where = manifest.string() + ":" + std::to_string(number);
        line = Trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            throw ArchiveError(where + ": expected NAME=PATH");
        TToolEntry entry;
        entry.Name = ArchiveName(Trim(line.substr(0, equals)), where);
        std::string path = Trim(line.substr(equals + 1));
        // For "snd\a.wav = *data/a.wav" this gives Name "snd\a.wav", Mode Compressed and PATH
        // "data/a.wav". Only one marker character is stripped, and entries without a marker keep
        // the Auto mode.
        if (!path.empty() && (path.front() == '*' || path.front() == '!')) {
            entry.Mode = path.front() == '*' ? EntryMode::Compressed : EntryMode::Raw;
            path.erase(0, 1);
        }
        // Checked after the marker is removed, so a line "NAME=*" with nothing after the marker
        // fails as well.
        if (entry.Name.empty() || path.empty())
            throw ArchiveError(where + ": expected NAME=PATH");
        // Relative paths resolve against the manifest's folder; an absolute PATH replaces the
        // base, as std::filesystem's "/" does.
        entry.Path = base / path;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Every file is read before Finish and the final write, so an unreadable input throws before `out`
// is touched.
void BuildArchive(
    const std::vector<TToolEntry>& entries, const std::filesystem::path& out, DirectoryForm form)
{
    TArchiveWriter writer;
    for (const TToolEntry& entry : entries)
        writer.Add(entry.Name, ReadFile(entry.Path), entry.Mode);
    WriteFileAtomically(out.string(), writer.Finish(form));
}

// Prints the names in Windows-1251 converted to UTF-8. With `detailed` it adds tab-separated
// fields: the offset, "compressed" or "raw", and the size of the stream that GetStream returns.
// Getting that size reads each entry, so a detailed listing reads the whole archive.
void ListArchive(const std::filesystem::path& file, bool detailed, std::ostream& out)
{
    TDataStream reader;
    reader.OpenArchive(file.string());
    for (const std::string& name : reader.EntryNames()) {
        out << platform::Cp1251ToUtf8(name);
        if (detailed) {
            const TEntryLocation location = reader.Locate(name);
            const std::size_t size = reader.GetStream(name).Size();
            out << '\t' << location.Offset << '\t' << (location.Compressed ? "compressed" : "raw") << '\t'
                << size;
        }
        out << '\n';
    }
}

// Splits the UTF-8 form of the name on both backslash and slash and checks each part. Because the
// loop runs while start <= size, an empty name, a leading separator (an absolute path) and a
// trailing separator each produce an empty part and throw. A part containing ':' is refused, which
// rules out drive letters. Example: "snd\a.wav" under "out" gives out/snd/a.wav, while "..\x"
// throws.
std::filesystem::path ExtractPath(const std::filesystem::path& folder, const std::string& name)
{
    std::filesystem::path path = folder;
    std::size_t start = 0;
    const std::string utf8 = platform::Cp1251ToUtf8(name);
    while (start <= utf8.size()) {
        std::size_t end = utf8.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = utf8.size();
        const std::string part = utf8.substr(start, end - start);
        // Names come from a file we did not necessarily make: none may climb out of the folder.
        if (part.empty() || part == "." || part == ".." || part.find(':') != std::string::npos)
            throw ArchiveError("entry \"" + utf8 + "\" has no safe file name");
        path /= part;
        // After the last part, end equals the size, so start becomes size + 1 and the loop ends.
        start = end + 1;
    }
    return path;
}

// Requested names are Windows-1251 archive names. Each target is checked just before its own entry
// is read, so a bad name partway through leaves the entries before it already written. Each
// written path is logged on its own line.
void ExtractEntries(const std::filesystem::path& file, const std::vector<std::string>& names,
    const std::filesystem::path& folder, std::ostream& log)
{
    TDataStream reader;
    reader.OpenArchive(file.string());
    std::vector<std::string> wanted = names;
    if (wanted.empty())
        wanted = reader.EntryNames();
    for (const std::string& name : wanted) {
        const std::filesystem::path target = ExtractPath(folder, name);
        const TMemoryStream& stream = reader.GetStream(name);
        std::filesystem::create_directories(target.parent_path());
        WriteFileAtomically(target.string(), stream.Bytes());
        log << target.string() << '\n';
    }
}

// The archive must open, and its ArchiveSize must equal the file size, so a file with anything in
// front of its archive is refused. The executable is refused when it opens as an archive. Only
// ArchiveError counts as "carries no archive"; any other exception from that probe propagates. The
// two files are joined in memory, and the result takes the executable's permissions plus execute
// bits for everyone and read for the owner.
void AppendArchive(
    const std::filesystem::path& exe, const std::filesystem::path& archive, const std::filesystem::path& out)
{
    TDataStream check;
    check.OpenArchive(archive.string()); // throws with the reason when it is no archive
    if (check.ArchiveSize() != std::filesystem::file_size(archive))
        throw ArchiveError("\"" + archive.string() + "\" holds more than an archive");
    bool alreadyCarries = true;
    try {
        TDataStream existing;
        existing.OpenArchive(exe.string());
    } catch (const ArchiveError&) {
        alreadyCarries = false;
    }
    if (alreadyCarries)
        throw ArchiveError("\"" + exe.string() + "\" already carries an archive");

    std::vector<std::uint8_t> bytes = ReadFile(exe);
    const std::vector<std::uint8_t> tail = ReadFile(archive);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    WriteFileAtomically(out.string(), bytes);
    namespace fs = std::filesystem;
    fs::permissions(out,
        fs::status(exe).permissions() | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec
            | fs::perms::owner_read,
        fs::perm_options::replace);
}

} // namespace korvella
