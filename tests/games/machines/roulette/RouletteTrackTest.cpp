/*
 * Checks the wheel's recorded tracks. ParseTrack reads frames, each made of a time line, a wheel
 * angle line, an ignored line and a ball position line, and it stops at a gap in the times or at a
 * broken frame. ApplySoundScript then puts sounds on frames by their 1-based number. WriteTrack
 * and WriteSoundScript must give text that the readers turn back into the same frames.
 * PocketOffset and the wheel model's angles tie a track's resting pocket to the number drawn.
 */
#include "games/machines/roulette/RouletteTrack.h"

#include "games/machines/roulette/RouletteRules.h"
#include "games/machines/roulette/RouletteWheelModel.h"

#include <gtest/gtest.h>
#include <string>

namespace korvella
{
namespace
{

// The angle is the sixth word of the wheel line, and x, y and z are the second to fourth words of
// the ball line, which is how the parser finds them.
std::string Frame(int time, double angle, double x, double y, double z)
{
    return "time " + std::to_string(time) + "\nwheel turn y axis by " + std::to_string(angle)
        + " rad\nignored\nball " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z)
        + " position\n";
}

TEST(RouletteTrack, ReadsTheAngleAndBallOfEveryFrameInTurn)
{
    // Text before the first time line is passed over. Time lines match without regard to case and
    // with spaces and CR around them. Only word positions count, so "a b c d e -2.5 f" gives an
    // angle of -2.5 and "t 3 4 5 u" gives 3, 4, 5.
    const std::string text = "header line\n" + Frame(0, 0.5, 1.25, 8.1, -0.75) + "  TIME 1  \r\n"
        + "a b c d e -2.5 f\r\n(ignored)\r\nt 3 4 5 u\r\n";
    const std::vector<TTrackFrame> frames = ParseTrack(text);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_FLOAT_EQ(frames[0].WheelAngle, 0.5f);
    EXPECT_FLOAT_EQ(frames[0].X, 1.25f);
    EXPECT_FLOAT_EQ(frames[0].Y, 8.1f);
    EXPECT_FLOAT_EQ(frames[0].Z, -0.75f);
    EXPECT_FLOAT_EQ(frames[1].WheelAngle, -2.5f);
    EXPECT_FLOAT_EQ(frames[1].Z, 5.0f);
    EXPECT_EQ(frames[1].Sound, kNoSound);
}

TEST(RouletteTrack, AGapInTheTimeLinesOrABrokenFrameEndsTheTrack)
{
    EXPECT_EQ(
        ParseTrack(Frame(0, 0, 1, 1, 1) + Frame(1, 0, 1, 1, 1) + Frame(3, 0, 1, 1, 1) + Frame(2, 0, 1, 1, 1))
            .size(),
        3u); // time 3 is passed over until time 2 comes; after it nothing is "time 3" any more
    // Time 1 never comes here, so times 2 and 3 are passed over and only frame 0 is kept.
    EXPECT_EQ(ParseTrack(Frame(0, 0, 1, 1, 1) + Frame(2, 0, 1, 1, 1) + Frame(3, 0, 1, 1, 1)).size(), 1u);
    // A frame cut short ends the track at the frames before it, and so does an angle that is not a
    // number, as with x1.
    EXPECT_EQ(ParseTrack(Frame(0, 0, 1, 1, 1) + "time 1\nshort line\n").size(), 1u);
    EXPECT_EQ(ParseTrack(Frame(0, 0, 1, 1, 1) + "time 1\na b c d e x1 f\n-\nb 1 2 3 e\n").size(), 1u);
    EXPECT_TRUE(ParseTrack("").empty());
}

TEST(RouletteTrack, KeepsAtMostElevenHundredFrames)
{
    std::string text;
    for (int k = 0; k < 1200; ++k)
        text += Frame(k, 0, 0, 0, 0);
    // 1200 frames in a row are cut to kMaxTrackFrames.
    EXPECT_EQ(ParseTrack(text).size(), static_cast<std::size_t>(kMaxTrackFrames));
}

TEST(RouletteTrack, SoundScriptsNameFramesAndUnknownNamesGiveNoSound)
{
    std::vector<TTrackFrame> frames(5);
    // Lines are read as a frame number, then a name. Names match without regard to case and after
    // trimming, so Roll1 gives 1 and drop3 gives 6. The header and the lone x are passed over
    // where a number is due, and the name no gives kStopRolling.
    ApplySoundScript(frames, "sounds\n1\nRoll1\n2\n  drop3 \n3\nthunder\n0\nroll2\n9\nroll2\nx\n5\nno\n");
    EXPECT_EQ(frames[0].Sound, 1);
    EXPECT_EQ(frames[1].Sound, 6);
    EXPECT_EQ(frames[2].Sound, kNoSound); // no such sound
    EXPECT_EQ(frames[3].Sound, kNoSound); // frame numbers 0 and 9 are out of range
    EXPECT_EQ(frames[4].Sound, kStopRolling);
    // Only real sound ids name an effect: kStopRolling, kNoSound and 7 all give an empty name.
    EXPECT_EQ(TrackSoundEffect(1), "e_roll1");
    EXPECT_EQ(TrackSoundEffect(6), "e_drop3");
    EXPECT_EQ(TrackSoundEffect(kStopRolling), "");
    EXPECT_EQ(TrackSoundEffect(7), "");
    EXPECT_EQ(TrackSoundEffect(kNoSound), "");
}

TEST(RouletteTrack, WritersAndReadersAgree)
{
    // Each value must survive the text round trip within 1e-4 for positions and 1e-5 for the
    // angle.
    std::vector<TTrackFrame> frames {{1.5f, 2.25f, -3.125f, 0.5f, 1},
        {-12.8f, 1.52f, 0.001f, 7.25f, kNoSound}, {7.9f, 0.25f, 0.5f, 20.0f, 4}};
    std::vector<TTrackFrame> back = ParseTrack(WriteTrack(frames));
    ApplySoundScript(back, WriteSoundScript(frames));
    ASSERT_EQ(back.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_NEAR(back[i].X, frames[i].X, 1e-4);
        EXPECT_NEAR(back[i].Y, frames[i].Y, 1e-4);
        EXPECT_NEAR(back[i].Z, frames[i].Z, 1e-4);
        EXPECT_NEAR(back[i].WheelAngle, frames[i].WheelAngle, 1e-5);
        EXPECT_EQ(back[i].Sound, frames[i].Sound);
    }
}

TEST(RouletteTrack, TrackOneWithZeroTurnsThirteenPockets)
{
    // Track 1 rests on 20, position 24 of the wheel; (13 + 24) mod 37 = 0, zero's position.
    EXPECT_EQ(kTrackPockets[0], 20);
    EXPECT_EQ(WheelPosition(20), 24);
    EXPECT_EQ(PocketOffset(20, 0), 13);
    EXPECT_EQ(PocketOffset(20, 20), 0);
    for (int number = 0; number <= 36; ++number)
        EXPECT_EQ(kWheelOrder[static_cast<std::size_t>((WheelPosition(30) + PocketOffset(30, number)) % 37)],
            number);
    // A number outside 0 to 36, or a base of -1, gives -1.
    EXPECT_EQ(PocketOffset(20, 37), -1);
    EXPECT_EQ(PocketOffset(-1, 5), -1);
}

TEST(RouletteWheelModel, PocketsRunClockwiseAndTheirFretsLieBetween)
{
    for (int position = 0; position < wheel::kPocketCount; ++position) {
        // A pocket's centre and the point just above its fret both find that pocket. Just below
        // the fret lies the next position, which wraps from the last position to 0.
        EXPECT_EQ(wheel::PocketAtAngle(wheel::PocketCentreAngle(position)), position);
        EXPECT_EQ(wheel::PocketAtAngle(wheel::FretAngle(position) + 0.5), position);
        EXPECT_EQ(
            wheel::PocketAtAngle(wheel::FretAngle(position) - 0.5), (position + 1) % wheel::kPocketCount);
    }
    // Clockwise seen from above: the next pocket lies at a smaller angle.
    EXPECT_NEAR(wheel::PocketCentreAngle(1), wheel::kZeroPocketAngle - wheel::kPocketDegrees, 1e-9);
    EXPECT_NEAR(wheel::AngleOf(0, -1), 90, 1e-9); // -z is anticlockwise a quarter from +x
    EXPECT_LT(wheel::SurfaceHeight(7.5), wheel::SurfaceHeight(9.0)); // the pockets lie deepest
    EXPECT_LT(wheel::SurfaceHeight(9.0), wheel::SurfaceHeight(12.9));
}

} // namespace
} // namespace korvella
