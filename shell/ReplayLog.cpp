// Writing and reading the replay file's lines.
#include "shell/ReplayLog.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korvella
{

namespace
{

// Any value other than Right or Middle, Left included, is written as 'L'.
char ButtonLetter(platform::MouseButton button)
{
    switch (button) {
    case platform::MouseButton::Right:
        return 'R';
    case platform::MouseButton::Middle:
        return 'M';
    case platform::MouseButton::Left:
        break;
    }
    return 'L';
}

// This is true only when the whole word is a number that fits T, because from_chars must stop
// exactly at the end: "12x", an empty word, a leading '+' or a value out of T's range all fail.
template<typename T> bool Number(std::string_view word, T& value)
{
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return !word.empty() && result.ec == std::errc() && result.ptr == end;
}

// Splitting on spaces, tabs and carriage returns means a line from a CRLF file still splits
// cleanly: "1520 move 0 400 300\r" gives five words.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos)
            break;
        const auto end = line.find_first_of(" \t\r", start);
        words.push_back(
            line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // For the last word end is npos; jumping to the line's size then ends the loop.
        at = end == std::string_view::npos ? line.size() : end;
    }
    return words;
}

} // namespace

std::string FormatReplayEvent(const TReplayEvent& event)
{
    std::ostringstream line;
    line << event.Time << ' ';
    const int shift = static_cast<int>(event.Shift);
    switch (event.Kind) {
    case TReplayKind::MouseMove:
        line << "move " << shift << ' ' << event.X << ' ' << event.Y;
        break;
    case TReplayKind::MouseDown:
    case TReplayKind::MouseUp:
        line << (event.Kind == TReplayKind::MouseDown ? "down " : "up ") << ButtonLetter(event.Button) << ' '
             << shift << ' ' << event.X << ' ' << event.Y;
        break;
    case TReplayKind::KeyDown:
    case TReplayKind::KeyUp:
        line << (event.Kind == TReplayKind::KeyDown ? "keydown " : "keyup ") << event.Key << ' ' << shift;
        break;
    case TReplayKind::KeyPress:
        // Going through unsigned char writes bytes above 127 as 128..255 (a char of -32 becomes
        // 224), which the parser's 0..255 check reads back into the same char.
        line << "char " << static_cast<int>(static_cast<unsigned char>(event.Char));
        break;
    }
    return line.str();
}

bool ParseReplayEvent(std::string_view line, TReplayEvent& event, std::string& error)
{
    const auto words = Words(line);
    // The event is built aside and copied into event only on success, so a failed parse leaves the
    // caller's event untouched.
    TReplayEvent parsed;
    // Time is unsigned 32-bit, so a negative or too large time fails here.
    if (words.size() < 2 || !Number(words[0], parsed.Time)) {
        error = "a line starts with a time in milliseconds and the event's name";
        return false;
    }
    const std::string_view name = words[1];
    int shift = 0;
    // On success this writes the shift into parsed as a side effect; its result guards each
    // event's shift word.
    const auto shiftOk = [&](std::string_view word) {
        if (!Number(word, shift) || shift < 0 || shift > 255)
            return false;
        parsed.Shift = static_cast<platform::ShiftState>(shift);
        return true;
    };
    if (name == "move") {
        parsed.Kind = TReplayKind::MouseMove;
        if (words.size() == 5 && shiftOk(words[2]) && Number(words[3], parsed.X)
            && Number(words[4], parsed.Y)) {
            event = parsed;
            return true;
        }
        error = "move needs: shift x y";
        return false;
    }
    if (name == "down" || name == "up") {
        parsed.Kind = name == "down" ? TReplayKind::MouseDown : TReplayKind::MouseUp;
        // The button word is checked for being one character here and for which letter below,
        // after shift and coordinates, so "X" with good numbers gets the button message.
        if (words.size() == 6 && words[2].size() == 1 && shiftOk(words[3]) && Number(words[4], parsed.X)
            && Number(words[5], parsed.Y)) {
            switch (words[2][0]) {
            case 'L':
                parsed.Button = platform::MouseButton::Left;
                break;
            case 'R':
                parsed.Button = platform::MouseButton::Right;
                break;
            case 'M':
                parsed.Button = platform::MouseButton::Middle;
                break;
            default:
                error = "the button is L, R or M";
                return false;
            }
            event = parsed;
            return true;
        }
        error = std::string(name) + " needs: button shift x y";
        return false;
    }
    if (name == "keydown" || name == "keyup") {
        parsed.Kind = name == "keydown" ? TReplayKind::KeyDown : TReplayKind::KeyUp;
        // Key is 16-bit, so a virtual key above 65535 fails Number.
        if (words.size() == 4 && Number(words[2], parsed.Key) && shiftOk(words[3])) {
            event = parsed;
            return true;
        }
        error = std::string(name) + " needs: virtual-key shift";
        return false;
    }
    if (name == "char") {
        int byte = 0;
        // The byte is read into an int first, so the 0..255 range can be checked before narrowing
        // to char.
        if (words.size() == 3 && Number(words[2], byte) && byte >= 0 && byte <= 255) {
            parsed.Kind = TReplayKind::KeyPress;
            parsed.Char = static_cast<char>(static_cast<unsigned char>(byte));
            event = parsed;
            return true;
        }
        error = "char needs a byte 0..255";
        return false;
    }
    error = "unknown event \"" + std::string(name) + "\"";
    return false;
}

std::vector<TReplayEvent> ReadReplayFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error(file.string() + ": cannot be opened");
    std::string line;
    // The first line must be exactly two words starting with the header; Words ignores a trailing
    // carriage return, so a CRLF header passes too.
    if (!std::getline(in, line) || Words(line).size() != 2
        || line.substr(0, kReplayHeader.size()) != kReplayHeader)
        throw std::runtime_error(file.string() + ": not a replay file (its first line is not \""
            + std::string(kReplayHeader) + "\")");
    std::vector<TReplayEvent> events;
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        const auto words = Words(line);
        // Notes are recognized by their first word, so blanks before the '#' are allowed.
        if (words.empty() || words[0].starts_with('#'))
            continue;
        TReplayEvent event;
        std::string error;
        if (!ParseReplayEvent(line, event, error))
            throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": " + error);
        // Equal times are allowed, as for several events at 2000; a decrease is refused because
        // Tick plays events in order and stops at the first one not yet due.
        if (!events.empty() && event.Time < events.back().Time)
            throw std::runtime_error(
                file.string() + ":" + std::to_string(number) + ": the time goes backwards");
        events.push_back(event);
    }
    return events;
}

} // namespace korvella
