// Pictures of the roulette table to look at: chips on every kind of bet with the glow of a corner under the
// pointer, and a settled spin with its winnings, the marker and the history column, drawn with the fonts
// and the English texts and saved as PNGs under the build folder (roulette-preview/).
#include "platform/core/PngFile.h"
#include "tests/games/machines/roulette/RouletteTestKit.h"
#include "toolkit/Fonts.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace korvella
{
namespace
{

using testing::TRouletteTableTest;

// The English "All" section, read from the language source the archive is made from.
std::map<std::string, std::string, std::less<>> EnglishTexts()
{
    // Each line splits at its first '=', so values may hold '='. Lines without '=' are skipped, a
    // later key overwrites an earlier one, and a file that can't be opened leaves the map empty.
    std::map<std::string, std::string, std::less<>> texts;
    std::ifstream in(std::filesystem::path(KORVELLA_SOURCE_DIR) / "assets/lng/en/All.lng");
    for (std::string line; std::getline(in, line);) {
        // A carriage return left by CRLF line ends would otherwise end up in every value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (const auto equals = line.find('='); equals != std::string::npos)
            texts[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return texts;
}

class RoulettePreviewTest : public TRouletteTableTest
{
protected:
    // The test host with the real texts and fonts, so the saved pictures carry the messages and
    // the balance.
    class TPreviewHost final : public testing::TRouletteTestHost
    {
    public:
        std::string Text(std::string_view key) override
        {
            const auto found = Texts.find(key);
            // Keys missing from the language file come back as the key itself, so an absent text
            // still shows in the picture.
            return found == Texts.end() ? std::string(key) : found->second;
        }
        void DrawMessage(std::string_view text) override
        {
            // The base call keeps the test host's own handling of the message before the fonts
            // draw it.
            TRouletteTestHost::DrawMessage(text);
            Fonts.DrawMessage(text);
        }
        void DrawAccount() override { Fonts.DrawAccount(); }

        TFonts Fonts;
        std::map<std::string, std::string, std::less<>> Texts = EnglishTexts();
    };

    void SetUp() override
    {
        preview.Screen = &screen;
        preview.BackgroundSurface = &tableBackground;
        // The callbacks read the fixture's surfaces and the host's Money each time they run, so
        // later changes to Money show in the drawn balance.
        preview.Fonts.SetContext({[this] { return &screen; }, [this] { return &tableBackground; },
            [this] { return preview.Money; }, [] { return false; }, [] { return std::string(); }, '.'});
        // Fonts come from the test archive picture; if loading fails, the assertion ends SetUp
        // with the loader's error.
        const TFontsLoadResult loaded = preview.Fonts.LoadFonts(testing::ArchivePicture);
        ASSERT_TRUE(loaded.Ok) << loaded.Error;
        preview.FontsModule = &preview.Fonts;
        preview.Money = WholeUnits(1000);
    }

    void Save(const std::string& name)
    {
        const std::filesystem::path folder = std::filesystem::path(KORVELLA_BINARY_DIR) / "roulette-preview";
        // create_directories leaves an existing folder as it is.
        std::filesystem::create_directories(folder);
        // The image starts with no pixels and gets three bytes per screen pixel, row by row from
        // the top, each RGB565 value widened to 8-bit red, green and blue.
        platform::RgbImage image {screen.Width(), screen.Height(), {}};
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x) {
                const platform::Color32 c = platform::FromRgb565(screen.Pixel(x, y));
                image.Pixels.push_back(static_cast<std::uint8_t>(platform::RedOf(c)));
                image.Pixels.push_back(static_cast<std::uint8_t>(platform::GreenOf(c)));
                image.Pixels.push_back(static_cast<std::uint8_t>(platform::BlueOf(c)));
            }
        std::string error;
        EXPECT_TRUE(platform::WritePng((folder / name).string(), image, error)) << error;
    }

    TPreviewHost preview;
};

TEST_F(RoulettePreviewTest, ChipsOnEveryKindOfBetAndASettledSpin)
{
    testing::TInstantWheel instant;
    TRoulette game(preview, instant);
    preview.Table = &game;
    instant.Table = &game;
    preview.Online = true;
    // One server reply per spin, in order: the four warm-up spins draw 32, 5, 0 and 26, and the
    // fifth lands on 17.
    preview.Replies = {"0:N=32", "0:N=5", "0:N=0", "0:N=26", "0:N=17"};
    screen.CopyRect(screen.ClientRect(), tableBackground);
    game.StartRoulette();
    const auto click = [&game](int spot) {
        const TScreenPoint at = TRoulette::SpotScreenPoint(spot);
        game.RouletteMouseMove(at.X, at.Y);
        game.RouletteClick(platform::MouseButton::Left, at.X, at.Y);
    };
    const auto chip = [&game](int value) {
        for (int index = 1; index <= kChipKinds; ++index)
            if (ChipValue(index) == value) {
                // Selector places run from the highest chip kind down, hence the reversed index.
                const TScreenPoint place = kChipSelectorPlaces[static_cast<std::size_t>(kChipKinds - index)];
                game.RouletteClick(platform::MouseButton::Left, place.X, place.Y);
            }
    };
    const auto spin = [&game] {
        // Spin is the second of the panel's reference points, offset by the panel's origin.
        const int x = kButtonPanelOrigin.X + kButtonReferencePoints[1].X;
        const int y = kButtonPanelOrigin.Y + kButtonReferencePoints[1].Y;
        game.RouletteMouseMove(x, y);
        game.RouletteClick(platform::MouseButton::Left, x, y);
    };
    // A few spins first, for the history column.
    chip(1);
    for (int i = 0; i < 4; ++i) {
        click(kOddSpot);
        spin();
    }
    chip(25);
    click(StraightUpSpot(17));
    click(169);
    chip(10);
    click(38);
    click(172);
    click(147);
    chip(5);
    click(124);
    click(100);
    click(StraightUpSpot(0));
    chip(100);
    click(kRedSpot);
    chip(1);
    click(kOddSpot);
    // The pointer is left over corner 2-3-5-6 so the first picture shows its glow.
    const TScreenPoint corner = TRoulette::SpotScreenPoint(125);
    game.RouletteMouseMove(corner.X, corner.Y);
    Save("roulette-bets.png");
    spin();
    // The history and winnings are checked straight after the click, so the instant wheel must
    // settle the spin within it: four warm-up spins and this one.
    ASSERT_EQ(game.Board().History().size(), 5U);
    // 25 on straight-up 17 returns 25 × 36 = 900.
    EXPECT_EQ(game.Board().Amount(StraightUpSpot(17)), 900);
    Save("roulette-settled.png");
    game.LeaveRoulette();
}

} // namespace
} // namespace korvella
