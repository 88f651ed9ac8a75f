// The wheel the generator ships: every recorded spin rests in its pocket of the wheel model,
// and the model and its disk picture lay the pockets out as the wheel's shape says.
#include "WheelTestKit.h"
#include "games/machines/roulette/RouletteRules.h"
#include "games/machines/roulette/RouletteWheelModel.h"
#include "platform/gl/Model.h"

#include <cmath>
#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using platform::gl::TurnAboutVertical;
using platform::gl::Vec3;

std::vector<TTrackFrame> ShippedTrack(int track)
{
    const std::string number = std::to_string(track);
    std::vector<TTrackFrame> frames
        = ParseTrack(BuiltArchive().GetStream("pix\\roulette\\tracks\\t" + number).Text());
    ApplySoundScript(frames, BuiltArchive().GetStream("pix\\roulette\\tracks\\s" + number).Text());
    return frames;
}

TEST(ShippedWheel, EveryTrackRestsInItsPocketWithTheWheelUnturned)
{
    for (int track = 1; track <= kTrackCount; ++track) {
        SCOPED_TRACE("track " + std::to_string(track));
        const std::vector<TTrackFrame> frames = ShippedTrack(track);
        ASSERT_GT(frames.size(), 150u); // a spin of several seconds
        ASSERT_LE(frames.size(), static_cast<std::size_t>(kMaxTrackFrames));
        // d = w = 0: the wheel stands at the recorded angle; the ball, taken into the wheel's
        // own frame, must lie in the pocket of the track's number, down at its floor.
        const TTrackFrame& last = frames.back();
        const Vec3 inWheel
            = TurnAboutVertical({last.X, last.Y, last.Z}, -last.WheelAngle * 57.29577951308232);
        EXPECT_TRUE(wheel::InPocketRing(inWheel.X, inWheel.Y, inWheel.Z))
            << inWheel.X << " " << inWheel.Y << " " << inWheel.Z;
        const int position = wheel::PocketAtAngle(wheel::AngleOf(inWheel.X, inWheel.Z));
        EXPECT_EQ(kWheelOrder[static_cast<std::size_t>(position)],
            kTrackPockets[static_cast<std::size_t>(track - 1)]);
        // The ball starts high on the rim and the wheel turns all the way.
        EXPECT_GT(std::hypot(frames.front().X, frames.front().Z), wheel::kTrackInner);
        EXPECT_GT(std::abs(last.WheelAngle - frames.front().WheelAngle), 6.0f);
        // It rolls, drops and rattles, and the rolling stops once it is among the pockets.
        int rolls = 0;
        int knocks = 0;
        int stops = 0;
        for (const TTrackFrame& frame : frames) {
            rolls += frame.Sound >= 1 && frame.Sound <= 3;
            knocks += frame.Sound >= 4 && frame.Sound <= 6;
            stops += frame.Sound == kStopRolling;
        }
        EXPECT_EQ(frames.front().Sound, 1);
        EXPECT_GE(rolls, 2);
        EXPECT_GE(knocks, 1);
        EXPECT_EQ(stops, 1);
    }
}

TEST(ShippedWheel, TheModelHasTwoMaterialsAndItsFretsWhereTheShapeSays)
{
    const TMemoryStream& file = BuiltArchive().GetStream("pix\\roulette\\roulette2.3DS");
    const platform::gl::ModelData model = platform::gl::LoadModel(file.Bytes(), "3ds", "roulette2.3DS");
    ASSERT_EQ(model.Materials.size(), 2u);
    EXPECT_EQ(model.Materials[0].Name.rfind("disk", 0), 0u);
    EXPECT_EQ(model.Materials[1].Name.rfind("gold", 0), 0u);
    // Every gold point on top of the pockets' outer ends belongs to a fret, and every fret is there.
    std::vector<int> fretPoints(wheel::kPocketCount, 0);
    for (const platform::gl::ModelMesh& mesh : model.Meshes) {
        if (mesh.Material != 1)
            continue;
        for (const Vec3& p : mesh.Positions) {
            const double r = std::hypot(p.X, p.Z);
            if (r < 7.0 || r > wheel::kNumbersInner + 0.1 || p.Y < wheel::kFretHeight - 0.05
                || p.Y > wheel::kFretHeight + 0.15)
                continue;
            const double angle = wheel::AngleOf(p.X, p.Z);
            const int pocket = wheel::PocketAtAngle(angle);
            const double toNext = std::abs(std::remainder(angle - wheel::FretAngle(pocket), 360.0));
            const int before = (pocket + wheel::kPocketCount - 1) % wheel::kPocketCount;
            const double toPrevious = std::abs(std::remainder(angle - wheel::FretAngle(before), 360.0));
            const bool nextIsCloser = toNext < toPrevious;
            const double arc = std::min(toNext, toPrevious) * M_PI / 180 * r;
            EXPECT_LT(arc, wheel::kFretHalfWidth + 1e-3);
            ++fretPoints[static_cast<std::size_t>(nextIsCloser ? pocket : before)];
        }
    }
    for (int position = 0; position < wheel::kPocketCount; ++position)
        EXPECT_GE(fretPoints[static_cast<std::size_t>(position)], 2) << "fret after position " << position;
}

TEST(ShippedWheel, TheDiskShowsEachNumbersColourInItsSector)
{
    platform::Bitmap32 disk;
    BuiltArchive().LoadPicture(disk, "pix\\roulette\\disk.jpg");
    ASSERT_EQ(disk.Width(), 1024);
    const double pixelsPerUnit = 512 / 14.2;
    for (int position = 0; position < wheel::kPocketCount; ++position) {
        const int number = kWheelOrder[static_cast<std::size_t>(position)];
        // A point of the pocket's floor, off its centre line where no digits are.
        const double angle = wheel::PocketCentreAngle(position) * M_PI / 180;
        const double r = (wheel::kPocketsInner + wheel::kNumbersInner) / 2 * pixelsPerUnit;
        const platform::Color32 c = disk.Pixel(
            static_cast<int>(512 + r * std::cos(angle)), static_cast<int>(512 - r * std::sin(angle)));
        SCOPED_TRACE("number " + std::to_string(number));
        if (number == 0) {
            EXPECT_GT(platform::GreenOf(c), platform::RedOf(c) + 40);
        } else if (IsRed(number)) {
            EXPECT_GT(platform::RedOf(c), platform::GreenOf(c) + 80);
        } else {
            EXPECT_LT(platform::RedOf(c), 90);
            EXPECT_LT(platform::GreenOf(c), 90);
        }
    }
}

} // namespace
} // namespace korvella
