// Line framing with the length and content limits of the wire.
#include "server/LineFramer.h"

#include <algorithm>

namespace korvella
{

namespace
{

bool IsForbiddenByte(unsigned char c)
{
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

} // namespace

void LineFramer::Feed(std::string_view bytes)
{
    if (fault != Fault::None)
        return;
    // Drop what was already handed out before growing the buffer, so it never holds more than one
    // over-long line plus one read.
    if (readPosition > 0) {
        buffer.erase(0, readPosition);
        readPosition = 0;
    }
    buffer.append(bytes);
    CheckPartial();
}

std::optional<std::string> LineFramer::NextLine()
{
    if (fault != Fault::None)
        return std::nullopt;
    const auto end = buffer.find('\n', readPosition);
    if (end == std::string::npos) {
        CheckPartial();
        return std::nullopt;
    }
    std::string_view line(buffer.data() + readPosition, end - readPosition);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.size() > kMaxLineLength) {
        fault = Fault::LineTooLong;
        return std::nullopt;
    }
    if (std::any_of(line.begin(), line.end(),
            [](char c) { return IsForbiddenByte(static_cast<unsigned char>(c)); })) {
        fault = Fault::BinaryData;
        return std::nullopt;
    }
    readPosition = end + 1;
    return std::string(line);
}

bool LineFramer::HasPartialLine() const
{
    return buffer.size() > readPosition;
}

void LineFramer::CheckPartial()
{
    // The unfinished tail may hold a whole line waiting to be taken; only a tail without any LF that is
    // already longer than a line and its CR can be judged here.
    if (buffer.find('\n', readPosition) != std::string::npos)
        return;
    if (buffer.size() - readPosition > kMaxLineLength + 1)
        fault = Fault::LineTooLong;
}

const char* FaultText(LineFramer::Fault fault)
{
    switch (fault) {
    case LineFramer::Fault::None:
        return "no fault";
    case LineFramer::Fault::LineTooLong:
        return "line longer than 16384 characters";
    case LineFramer::Fault::BinaryData:
        return "binary data in a line";
    }
    return "unknown fault";
}

} // namespace korvella
