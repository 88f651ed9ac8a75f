// Reading and writing ball tracks and their sound scripts.
#include "games/machines/roulette/RouletteTrack.h"

#include "games/machines/roulette/RouletteRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

namespace korvella
{

namespace
{

// Splits on '\n' and drops one trailing '\r' per line, so the CRLF text WriteTrack produces reads
// back. A final newline adds no empty line because the loop stops once the remainder is empty,
// while blank lines in the middle are kept as empty views. The views point into `text`, which must
// outlive the result.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s)
{
    std::string lower(s);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Token `index` (1-based) of a trimmed line whose tokens are parted by single spaces.
std::optional<float> NumberToken(std::string_view line, int index)
{
    // Each skipped token must be followed by exactly one space; two spaces in a row make an empty
    // token, which then fails to read.
    line = Trim(line);
    for (int i = 1; i < index; ++i) {
        const auto space = line.find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        line.remove_prefix(space + 1);
    }
    const std::string_view token = line.substr(0, line.find(' '));
    float value = 0;
    // from_chars must consume the whole token, so "1.5x" or an empty token gives nullopt; it
    // ignores the locale, so "." is always the decimal point.
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size())
        return std::nullopt;
    return value;
}

std::optional<int> FrameNumber(std::string_view line)
{
    line = Trim(line);
    // At most nine digits keeps the value inside an int, so from_chars cannot overflow here; a
    // sign or any other character means the line holds no frame number.
    if (line.empty() || line.size() > 9
        || !std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    int value = 0;
    std::from_chars(line.data(), line.data() + line.size(), value);
    return value;
}

} // namespace

std::vector<TTrackFrame> ParseTrack(std::string_view text)
{
    const std::vector<std::string_view> lines = SplitLines(text);
    std::vector<TTrackFrame> frames;
    std::size_t i = 0;
    while (i < lines.size() && frames.size() < static_cast<std::size_t>(kMaxTrackFrames)) {
        // Frames must come in order: with two frames read, only a line reading "time 2" (any case,
        // surrounding blanks ignored) opens the next one; every other line, including a "time"
        // line with another number, is skipped here.
        if (Lower(Trim(lines[i])) != "time " + std::to_string(frames.size())) {
            ++i;
            continue;
        }
        // A frame needs its "time" line plus three more; when they are not all there, the track
        // ends with the frames already read.
        if (i + 3 >= lines.size())
            break;
        // For example "wheel turn y axis by 0.123456 rad" gives 0.123456 as its sixth token; line
        // i + 2 ("frame k of n") is never read.
        const auto angle = NumberToken(lines[i + 1], 6);
        const auto x = NumberToken(lines[i + 3], 2);
        const auto y = NumberToken(lines[i + 3], 3);
        const auto z = NumberToken(lines[i + 3], 4);
        if (!angle || !x || !y || !z)
            break;
        frames.push_back({*x, *y, *z, *angle, kNoSound});
        i += 4;
    }
    return frames;
}

void ApplySoundScript(std::vector<TTrackFrame>& frames, std::string_view text)
{
    const std::vector<std::string_view> lines = SplitLines(text);
    // The bound i + 1 < size ensures a number line always has a name line after it; after a match,
    // i is advanced once more so the name is not read as a number.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto frame = FrameNumber(lines[i]);
        // Script numbers are 1-based, so frame 1 is frames[0]. The heading "sounds by frame" and
        // other stray lines fail FrameNumber and are stepped over one at a time.
        if (!frame || *frame < 1 || *frame > static_cast<int>(frames.size()))
            continue;
        const std::string name = Lower(Trim(lines[i + 1]));
        const auto found = std::find(kTrackSoundNames.begin(), kTrackSoundNames.end(), name);
        // The code is the name's index, so "drop2" gives 5; an unknown name resets any earlier
        // sound of that frame to kNoSound.
        frames[static_cast<std::size_t>(*frame - 1)].Sound = found == kTrackSoundNames.end()
            ? kNoSound
            : static_cast<std::uint8_t>(found - kTrackSoundNames.begin());
        ++i;
    }
}

std::string TrackSoundEffect(std::uint8_t code)
{
    // Code 0 ("no") stops the rolling instead of playing; code 1 gives "e_roll1".
    if (code == kStopRolling || code >= kTrackSoundNames.size())
        return {};
    return "e_" + std::string(kTrackSoundNames[code]);
}

std::string WriteTrack(const std::vector<TTrackFrame>& frames)
{
    std::string text;
    char line[160];
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const TTrackFrame& f = frames[k];
        // "time" is numbered from 0 and "frame" from 1, as ParseTrack expects. The angle keeps six
        // decimals and the ball five, so reading back gives the values rounded to those.
        std::snprintf(line, sizeof line, "time %zu\r\nwheel turn y axis by %.6f rad\r\n", k, f.WheelAngle);
        text += line;
        std::snprintf(line, sizeof line, "frame %zu of %zu\r\nball %.5f %.5f %.5f position\r\n", k + 1,
            frames.size(), f.X, f.Y, f.Z);
        text += line;
    }
    return text;
}

std::string WriteSoundScript(const std::vector<TTrackFrame>& frames)
{
    std::string text = "sounds by frame\r\n";
    for (std::size_t k = 0; k < frames.size(); ++k)
        if (frames[k].Sound < kTrackSoundNames.size())
            text += std::to_string(k + 1) + "\r\n" + std::string(kTrackSoundNames[frames[k].Sound]) + "\r\n";
    return text;
}

int PocketOffset(int trackPocket, int number)
{
    const int from = WheelPosition(trackPocket);
    const int to = WheelPosition(number);
    if (from < 0 || to < 0)
        return -1;
    // Adding kRouletteNumbers before % keeps the result non-negative: with 37 numbers, going from
    // position 30 to position 4 gives (4 - 30 + 37) % 37 = 11.
    return (to - from + kRouletteNumbers) % kRouletteNumbers;
}

} // namespace korvella
