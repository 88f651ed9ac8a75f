// The fonts module's pictures drawn from the carried bold face and encoded as the archive carries
// them (24-bit BMP), for the tests and the benchmark that load the module from real pictures.
#pragma once

#include "assets/fontpix/DigitPictures.h"
#include "assets/fontpix/FontSheet.h"
#include "assets/kit/BmpWriter.h"
#include "toolkit/Fonts.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace korvella::testkit
{

struct TFontPictureFiles {
    std::vector<int> GlyphWidths; // as the font sheet measured them
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> Files; // archive entry -> BMP
};

// The pictures, made once per program from assets/fonts/LiberationSans-Bold.ttf.
inline const TFontPictureFiles& FontPictureFiles()
{
    static const TFontPictureFiles made = [] {
        const std::filesystem::path font
            = std::filesystem::path(KORVELLA_SOURCE_DIR) / "assets/fonts/LiberationSans-Bold.ttf";
        std::ifstream in(font, std::ios::binary);
        const TFontFace face(
            std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            font.string());
        const TFontSheet sheet = MakeFontSheet(face);
        const TAlphaSplit bet = MakeBetDigits(face);
        TFontPictureFiles files;
        files.GlyphWidths = sheet.GlyphWidths;
        files.Files = {
            {std::string(kFontPicture), EncodeBmp24(sheet.Picture.Colour.View())},
            {std::string(kFontMask), EncodeBmp24(sheet.Picture.Mask.View())},
            {std::string(kBetDigitsPicture), EncodeBmp24(bet.Colour.View())},
            {std::string(kBetDigitsMask), EncodeBmp24(bet.Mask.View())},
            {std::string(kScoreDigitsPicture), EncodeBmp24(MakeScoreStrip(face).View())},
            {std::string(kBalanceBackgroundPicture), EncodeBmp24(MakeBalanceBackground().View())},
            {std::string(kBalanceDigitsPicture), EncodeBmp24(MakeBalanceDigits(face).View())},
        };
        return files;
    }();
    return made;
}

} // namespace korvella::testkit
