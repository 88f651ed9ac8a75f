// Cuts the bytes a peer sends into command lines and refuses what no client would send.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

// The wire carries 8-bit text lines ended by LF; a CR right before the LF belongs to the line end. A line
// holds at most kMaxLineLength characters. Control characters other than TAB never occur in a real command,
// so a line holding one (or a lone CR) marks the peer as broken rather than being passed on.
class LineFramer
{
public:
    static constexpr std::size_t kMaxLineLength = 16384;

    enum class Fault { None, LineTooLong, BinaryData };

    // Adds received bytes. Once a fault is found the framer keeps it and ignores everything after.
    void Feed(std::string_view bytes);

    // The next complete line without its line end, oldest first.
    std::optional<std::string> NextLine();

    Fault CurrentFault() const { return fault; }
    // True when part of a line has arrived without its end.
    bool HasPartialLine() const;

private:
    void CheckPartial();

    std::string buffer;
    std::size_t readPosition = 0;
    Fault fault = Fault::None;
};

const char* FaultText(LineFramer::Fault fault);

} // namespace korvella
