// The recorded flights of the ball: six tracks of frames (where the ball is, how far the wheel
// has turned, which sound starts) kept as text in the archive, their reading and writing, and
// the arithmetic that turns the wheel so a recorded landing shows the number drawn.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

inline constexpr int kTrackCount = 6;
inline constexpr int kMaxTrackFrames = 1100;
// A frame lasts this long, whatever the drawing rate.
inline constexpr int kTrackFrameMs = 30;
// The number in whose pocket the ball of track 1..6 comes to rest (with the wheel unturned).
inline constexpr std::array<int, kTrackCount> kTrackPockets {20, 26, 31, 34, 10, 30};

// Sound codes of a frame: 0 stops the rolling, 1..3 roll, 4..6 a drop or a rattle; anything
// else (kNoSound) plays nothing.
inline constexpr std::uint8_t kStopRolling = 0;
inline constexpr std::uint8_t kNoSound = 255;
// The names the sound scripts use, in code order.
inline constexpr std::array<std::string_view, 7> kTrackSoundNames {
    "no", "roll1", "roll2", "roll3", "drop1", "drop2", "drop3"};

struct TTrackFrame {
    float X = 0; // the ball, in the wheel's frame before any turn
    float Y = 0;
    float Z = 0;
    float WheelAngle = 0; // radians
    std::uint8_t Sound = kNoSound;
};

// Frames from a track text: a line "time k" (k = 0, 1, ... in turn) opens frame k + 1; the next
// line holds the wheel angle as its sixth token and the line after the next the ball's x, y, z
// as its second to fourth. Tokens are parted by single spaces, "." is the decimal point. The
// first "time" line out of turn ends the track, and so does a frame cut short or a number that
// does not read; at most kMaxTrackFrames are kept. Every frame's sound is kNoSound.
std::vector<TTrackFrame> ParseTrack(std::string_view text);
// Sets the frames' sounds from a sound script: a line holding a frame number 1..count, then a
// line naming the sound (any case). Names not in kTrackSoundNames give no sound; numbers out
// of range and other lines are passed over.
void ApplySoundScript(std::vector<TTrackFrame>& frames, std::string_view text);
// The effect a code plays ("e_roll1" ...), or empty for the stop and for no sound.
std::string TrackSoundEffect(std::uint8_t code);

// The writers the asset generator uses; ParseTrack and ApplySoundScript read back exactly.
std::string WriteTrack(const std::vector<TTrackFrame>& frames);
std::string WriteSoundScript(const std::vector<TTrackFrame>& frames);

// The number of pockets e (0..36) the wheel must turn further so that the ball of a track
// recorded to land on `trackPocket` lands on `number`: the pocket e places after the recorded
// one in the wheel order. -1 when either is no roulette number.
int PocketOffset(int trackPocket, int number);

} // namespace korvella
