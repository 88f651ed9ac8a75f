// The replay file: one input event a line, with the time it arrived.
//
//     korvella-replay 1
//     1520 move 0 400 300          time(ms) move shift x y
//     1600 down L 8 400 300        time down button(L/R/M) shift x y
//     1650 up L 0 400 300          time up button shift x y
//     2000 keydown 65 0            time keydown virtual-key shift
//     2000 keyup 65 0              time keyup virtual-key shift
//     2000 char 97                 time char byte (Windows-1251)
//
// Shift is the decimal value of the held keys and buttons; lines starting with '#' are notes.
#pragma once

#include "platform/core/Input.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

enum class TReplayKind : std::uint8_t { MouseMove, MouseDown, MouseUp, KeyDown, KeyUp, KeyPress };

struct TReplayEvent {
    std::uint32_t Time = 0;
    TReplayKind Kind = TReplayKind::MouseMove;
    platform::MouseButton Button = platform::MouseButton::Left;
    platform::ShiftState Shift = platform::ShiftState::None;
    int X = 0;
    int Y = 0;
    std::uint16_t Key = 0;
    char Char = 0;

    friend bool operator==(const TReplayEvent&, const TReplayEvent&) = default;
};

inline constexpr std::string_view kReplayHeader = "korvella-replay 1";

std::string FormatReplayEvent(const TReplayEvent& event);
// False with the reason in `error` when the line is not an event.
bool ParseReplayEvent(std::string_view line, TReplayEvent& event, std::string& error);
// Every event of a replay file in its order. Throws std::runtime_error naming the file and
// line when the file cannot be read, lacks the header, or a line is not an event, or when
// times go backwards.
std::vector<TReplayEvent> ReadReplayFile(const std::filesystem::path& file);

} // namespace korvella
