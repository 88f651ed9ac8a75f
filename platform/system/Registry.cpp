// The registry stand-in: parse, merge and atomically rewrite one escaped text file.
#include "platform/system/Registry.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/ExecutablePath.h"

#include <fstream>
#include <sstream>

namespace korvella::platform
{
namespace
{

// Escaping '=', '[' and ']' keeps a name free of the separator and a key from looking like a
// section line; '%' is escaped so Unescape reads it back; bytes 0x80 and up pass unchanged.
bool NeedsEscape(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '[' || c == ']';
}

// Example: "a=b" becomes "a%3Db", the byte's two hex digits taken from kHex.
std::string Escape(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (NeedsEscape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A broken escape is kept as it stands rather than dropping the whole line.
std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Needs two characters after '%', so "%4" at the end, or "%ZZ", stays literal; lower-case
        // hex digits are accepted too.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Trailing backslashes are dropped, e.g. "A\B\" becomes "A\B", so both name one key.
std::string NormaliseKey(std::string key)
{
    while (!key.empty() && key.back() == '\\')
        key.pop_back();
    return key;
}

} // namespace

std::filesystem::path Registry::DefaultPath()
{
    const auto config = UserConfigDir();
    if (config.empty())
        return {};
    return config / "korvella" / "registry.ini";
}

Registry::Registry(std::filesystem::path file)
    : file_(std::move(file))
{
}

Registry::Tree Registry::Parse(const std::string& text)
{
    Tree tree;
    std::istringstream lines(text);
    std::string line;
    // Points into tree's map for the current key; std::map keeps elements in place on insert, so
    // it stays valid. Lines before the first "[key]" have no key and are skipped.
    std::map<std::string, std::string>* current = nullptr;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // A repeated key reopens the same map, so its values merge and a later name wins.
            current = &tree[Unescape(line.substr(1, line.size() - 2))];
            continue;
        }
        // Split at the first '=': an escaped name never holds one, while the value may.
        const auto equals = line.find('=');
        if (current && equals != std::string::npos)
            (*current)[Unescape(line.substr(0, equals))] = Unescape(line.substr(equals + 1));
    }
    return tree;
}

std::string Registry::Format(const Tree& tree)
{
    std::string text;
    for (const auto& [key, values] : tree) {
        text += "[" + Escape(key) + "]\n";
        for (const auto& [name, value] : values)
            text += Escape(name) + "=" + Escape(value) + "\n";
        // Keys and names come out in std::map order, so the file is sorted whatever order they
        // were written in.
        text += "\n";
    }
    return text;
}

bool Registry::WriteValues(const std::string& key, const Values& values)
{
    if (file_.empty())
        return false;
    std::error_code error;
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), error);
        if (error)
            return false;
    }
    Tree tree;
    // A missing or unreadable file starts from an empty tree; the file is reread on every call so
    // keys written by others meanwhile are kept.
    if (std::ifstream in {file_, std::ios::binary}) {
        std::ostringstream text;
        text << in.rdbuf();
        tree = Parse(text.str());
    }
    auto& target = tree[NormaliseKey(key)];
    // Values are applied in order, so a name given twice keeps its last value.
    for (const auto& [name, value] : values)
        target[name] = value;
    const std::string text = Format(tree);
    return WriteFileAtomically(file_, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::optional<std::string> Registry::ReadValue(const std::string& key, const std::string& name) const
{
    std::ifstream in {file_, std::ios::binary};
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    const auto tree = Parse(text.str());
    // Only the key is normalised; name must match exactly.
    const auto keyIt = tree.find(NormaliseKey(key));
    if (keyIt == tree.end())
        return std::nullopt;
    const auto valueIt = keyIt->second.find(name);
    if (valueIt == keyIt->second.end())
        return std::nullopt;
    return valueIt->second;
}

} // namespace korvella::platform
