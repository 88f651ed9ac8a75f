// GetJpeg and LoadPicture: which decoder a name chooses, and pictures that do not decode.
#include "archive/ArchiveError.h"
#include "archive/ArchiveWriter.h"
#include "archive/DataStream.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/JpegWriter.h"
#include "tests/archive/ArchiveFixture.h"

#include <gtest/gtest.h>

namespace korvella
{
namespace
{

using test::Bytes;

// A 4x2 picture: the left half red, the right half blue.
struct TwoColourPicture {
    std::vector<std::uint32_t> Pixels {
        0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF};
    TPixelView View() const { return {4, 2, reinterpret_cast<const std::uint8_t*>(Pixels.data()), 16}; }
};

class PictureLoadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const TwoColourPicture picture;
        TArchiveWriter writer;
        writer.Add("pix\\title\\exit.bmp", EncodeBmp24(picture.View()));
        writer.Add("pix\\title\\back.jpg", EncodeJpeg(picture.View(), 95));
        writer.Add("pix\\broken.jpg", test::ToBytes("not a picture"));
        writer.Add("pix\\noextension", EncodeJpeg(picture.View(), 95));
        reader.OpenArchive(folder.Write("a.dat", writer.Finish()));
    }

    static void ExpectRedThenBlue(const platform::Bitmap32& bitmap)
    {
        ASSERT_EQ(bitmap.Width(), 4);
        ASSERT_EQ(bitmap.Height(), 2);
        // JPEG is lossy: a tolerance on each channel.
        const auto near = [](platform::Color32 colour, int red, int blue) {
            return std::abs(int((colour >> 16) & 0xFF) - red) < 40
                && std::abs(int(colour & 0xFF) - blue) < 40;
        };
        EXPECT_TRUE(near(bitmap.Pixel(0, 0), 255, 0));
        EXPECT_TRUE(near(bitmap.Pixel(3, 1), 0, 255));
    }

    test::TempFolder folder;
    TDataStream reader;
};

TEST_F(PictureLoadTest, SmallLetterBmpDecodesAsABitmapOtherNamesAsJpeg)
{
    platform::PictureItem item;
    reader.LoadPicture(item, "pix\\title\\exit.bmp");
    ExpectRedThenBlue(item.Picture());
    EXPECT_EQ(item.Picture().Pixel(0, 0), 0xFFFF0000u); // a bitmap is exact

    platform::Bitmap32 bitmap;
    reader.LoadPicture(bitmap, "pix\\title\\back.jpg");
    ExpectRedThenBlue(bitmap);
    reader.LoadPicture(bitmap, "pix\\noextension");
    ExpectRedThenBlue(bitmap);
    ExpectRedThenBlue(reader.GetJpeg("PIX\\TITLE\\BACK.JPG"));
}

TEST_F(PictureLoadTest, CapitalBmpIsFoundButReadAsJpeg)
{
    // The name finds the entry, but ".BMP" is not ".bmp", so the bitmap goes to the JPEG decoder.
    EXPECT_GT(reader.GetStream("PIX\\TITLE\\EXIT.BMP").Size(), 0u);
    platform::Bitmap32 bitmap;
    EXPECT_THROW(reader.LoadPicture(bitmap, "PIX\\TITLE\\EXIT.BMP"), ArchiveError);
}

TEST_F(PictureLoadTest, UndecodablePicturesNameTheEntry)
{
    try {
        reader.GetJpeg("pix\\broken.jpg");
        FAIL() << "no error";
    } catch (const ArchiveError& error) {
        EXPECT_NE(std::string(error.what()).find("pix\\broken.jpg"), std::string::npos) << error.what();
    }
    EXPECT_EQ(reader.Jpeg().Width(), 0); // no earlier picture is left behind
    platform::Bitmap32 bitmap;
    EXPECT_THROW(reader.LoadPicture(bitmap, "pix\\absent.bmp"), ArchiveError);
}

} // namespace
} // namespace korvella
