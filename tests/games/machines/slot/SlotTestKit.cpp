// The slot test kit: archive pictures, the host's surfaces and a spin run to its end.
#include "tests/games/machines/slot/SlotTestKit.h"

#include "archive/DataStream.h"

#include <gtest/gtest.h>
#include <map>
#include <mutex>

namespace korvella::testing
{

namespace
{

// Opens the resource archive once per process, on first use, and shares that one stream with every
// later caller; std::call_once keeps concurrent first calls from opening it twice.
TDataStream& Archive()
{
    static TDataStream archive;
    static std::once_flag opened;
    std::call_once(opened, [] { archive.OpenArchive(KORVELLA_RESOURCE_ARCHIVE); });
    return archive;
}

} // namespace

platform::DecodeResult SlotArchivePicture(std::string_view entry)
{
    // Decoded pictures are cached by entry name for the process; std::less<> lets find take the
    // string_view without building a std::string. Only successful decodes are stored, so a failed
    // entry is read again on the next call.
    static std::map<std::string, platform::Bitmap32, std::less<>> decoded;
    if (const auto found = decoded.find(entry); found != decoded.end())
        return found->second;
    // Archive and decode errors arrive as exceptions and are turned into a Failure result carrying
    // the message.
    try {
        platform::Bitmap32 picture;
        Archive().LoadPicture(picture, entry);
        decoded.emplace(std::string(entry), picture);
        return picture;
    } catch (const std::exception& error) {
        return platform::DecodeResult::Failure(error.what());
    }
}

TSlotTestHost::TSlotTestHost()
{
    // A missing cabinet picture is recorded as a test failure, but the host is still built, with
    // an empty background.
    const platform::DecodeResult cabinet = SlotArchivePicture("pix\\fon5.jpg");
    EXPECT_TRUE(cabinet) << cabinet.ErrorMessage();
    if (cabinet)
        BackgroundPicture = cabinet.Value().ToSurface();
    ScreenSurface = BackgroundPicture;
    // Screen and BackgroundSurface point at this host's own members, so a copied or moved host
    // would still point into the original.
    Screen = &ScreenSurface;
    BackgroundSurface = &BackgroundPicture;
    Money = WholeUnits(1000);
}

void RunSpinToEnd(TSlot& machine, TSlotTestHost& host)
{
    // At most 3000 steps of kReelStepMs. Later is advanced before each StepSlot, so the machine
    // sees its clock (Waited + Later) move.
    for (int step = 0; step < 3000 && machine.Busy(); ++step) {
        host.Later += kReelStepMs;
        machine.StepSlot();
    }
    // A machine still busy after the bound fails the test instead of looping forever.
    EXPECT_FALSE(machine.Busy());
}

} // namespace korvella::testing
