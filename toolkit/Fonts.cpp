// The bitmap fonts module: loading the font pictures and drawing texts, digits and panels.
#include "toolkit/Fonts.h"

#include "toolkit/BalanceText.h"
#include "toolkit/FontCharacters.h"

#include <algorithm>
#include <exception>
#include <locale>
#include <utility>

namespace korvella
{

using platform::Bitmap32;
using platform::Rect;
using platform::Surface;

namespace
{

constexpr int kFullAlpha = 255;
constexpr int kPanelBoxAlpha = 127;
// This is the height of both panel areas, 5 to 29, and of the scratch bitmap.
constexpr int kPanelHeight = 24;
// This is the widest box DrawPanelBox will draw; wider boxes are cut to this width.
constexpr int kPanelScratchWidth = 800;
// A panel box reaches this far beyond its text: 8 pixels of margin on each side.
constexpr int kPanelBoxMargin = 16;
constexpr int kPanelTop = 5;
// Panel text sits 2 pixels below the box top.
constexpr int kPanelTextTop = 7;

// Message panel at the top left.
constexpr Rect kMessageArea {5, 5, 645, 29};
constexpr int kMessageBoxX = 5;
// This is the box left edge plus the 8-pixel margin: 5 + 8 = 13.
constexpr int kMessageTextX = 13;
constexpr platform::Color32 kMessageBrush = platform::MakeColor32(0, 0, 255);

// Player panel at the top right, growing to the left from these edges.
constexpr Rect kPlayerArea {452, 5, 800, 29};
constexpr int kPlayerBoxRight = 795;
// This is the box right edge less the 8-pixel margin: 795 - 8 = 787.
constexpr int kPlayerTextRight = 787;
constexpr platform::Color32 kPlayerBrush = platform::MakeColor32(112, 53, 0);
constexpr std::string_view kPlayerPrefix = "Player: ";

void Note(TFontsLoadResult& result, std::string_view entry, const std::string& why)
{
    result.Ok = false;
    // Errors build up, one line each, so a single load can report every picture that failed.
    result.Error += std::string(entry) + ": " + why + "\n";
}

// Reads one picture; a failure is noted and gives an empty bitmap.
Bitmap32 ReadPicture(const TPictureReader& readPicture, std::string_view entry, TFontsLoadResult& result)
{
    try {
        platform::DecodeResult decoded = readPicture(entry);
        if (!decoded) {
            Note(result, entry, decoded.ErrorMessage());
            return {};
        }
        return std::move(decoded).Value();
    } catch (const std::exception& error) {
        // A reader that throws (a damaged archive, say) costs this one picture, not the start-up.
        Note(result, entry, error.what());
        return {};
    }
}

void ApplyMask(
    Bitmap32& picture, const TPictureReader& readPicture, std::string_view entry, TFontsLoadResult& result)
{
    const Bitmap32 mask = ReadPicture(readPicture, entry, result);
    if (mask.Empty())
        return;
    // A mask of the wrong size is noted but still applied.
    if (mask.Width() != picture.Width() || mask.Height() != picture.Height())
        Note(result, entry, "mask size differs from its picture");
    picture.AlphaFromIntensity(mask);
}

} // namespace

char SystemDecimalSeparator()
{
    try {
        const char separator = std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
        // Only ',' or '.' is ever returned; any other locale separator falls back to '.'.
        return separator == ',' ? ',' : '.';
    } catch (...) {
        // An unknown or broken locale setting in the environment.
        return '.';
    }
}

void BlendBitmap(Bitmap32& bitmap, Surface& surface, int alpha, int x, int y)
{
    // Draws the whole bitmap from column 0. Note that BlendBitmapSlice takes y before x.
    BlendBitmapSlice(bitmap, surface, alpha, bitmap.Width(), 0, y, x);
}

void BlendBitmapSlice(Bitmap32& bitmap, Surface& surface, int alpha, int w, int srcX, int y, int x)
{
    if (w <= 0)
        return;
    // The bitmap's own draw mode and master alpha are saved and restored, so a blend here leaves
    // its settings as they were.
    const platform::DrawMode mode = bitmap.GetDrawMode();
    const int master = bitmap.MasterAlpha();
    bitmap.SetDrawMode(platform::DrawMode::Blend);
    bitmap.SetMasterAlpha(alpha);
    bitmap.DrawTo(surface, x, y, Rect {srcX, 0, srcX + w, bitmap.Height()});
    bitmap.SetDrawMode(mode);
    bitmap.SetMasterAlpha(master);
}

TFonts::TFonts(TFontsContext context)
    : context_(std::move(context))
{
}

void TFonts::SetContext(TFontsContext context)
{
    context_ = std::move(context);
}

TFontsLoadResult TFonts::LoadFonts(const TPictureReader& readPicture)
{
    // Freeing first means a failed load leaves empty pictures, not the ones from an earlier load.
    FreeFonts();
    TFontsLoadResult result;

    panelFont_ = ReadPicture(readPicture, kFontPicture, result);
    // The table font is a separate copy of the same picture, so the mask is applied to each copy
    // below.
    tableFont_ = panelFont_;
    if (!panelFont_.Empty())
        glyphs_ = BuildGlyphTable(std::span(panelFont_.Row(0), static_cast<std::size_t>(panelFont_.Width())));
    // The mask is read only when the font picture loaded.
    if (!panelFont_.Empty()) {
        const Bitmap32 mask = ReadPicture(readPicture, kFontMask, result);
        if (!mask.Empty()) {
            if (mask.Width() != panelFont_.Width() || mask.Height() != panelFont_.Height())
                Note(result, kFontMask, "mask size differs from its picture");
            panelFont_.AlphaFromIntensity(mask);
            tableFont_.AlphaFromIntensity(mask);
        }
    }

    betDigits_ = ReadPicture(readPicture, kBetDigitsPicture, result);
    if (!betDigits_.Empty())
        ApplyMask(betDigits_, readPicture, kBetDigitsMask, result);
    scoreDigits_ = ReadPicture(readPicture, kScoreDigitsPicture, result).ToSurface();
    balanceBackground_ = ReadPicture(readPicture, kBalanceBackgroundPicture, result).ToSurface();
    balanceDigits_ = ReadPicture(readPicture, kBalanceDigitsPicture, result).ToSurface();
    // The scratch bitmap is sized to the panel constants.
    panelScratch_.SetSize(kPanelScratchWidth, kPanelHeight);
    return result;
}

void TFonts::FreeFonts()
{
    panelFont_ = {};
    tableFont_ = {};
    glyphs_ = {};
    betDigits_ = {};
    scoreDigits_ = {};
    balanceBackground_ = {};
    balanceDigits_ = {};
    panelScratch_ = {};
}

int TFonts::FontTextWidth(std::string_view text) const
{
    int width = 0;
    // Characters without a glyph add no width, which matches DrawText skipping them.
    for (char c : text) {
        if (const auto glyph = GlyphIndexOf(c))
            width += glyphs_[static_cast<std::size_t>(*glyph)].Width;
    }
    return width;
}

void TFonts::DrawText(Bitmap32& font, int x, int y, Surface& surface, std::string_view text)
{
    for (char c : text) {
        const auto index = GlyphIndexOf(c);
        if (!index)
            continue;
        const TGlyphCell& glyph = glyphs_[static_cast<std::size_t>(*index)];
        BlendBitmapSlice(font, surface, kFullAlpha, glyph.Width, glyph.Start, y, x);
        // Glyphs are set edge to edge with no extra spacing; the space character has a glyph of
        // its own.
        x += glyph.Width;
    }
}

void TFonts::DrawPanelText(int x, int y, Surface& surface, std::string_view text)
{
    DrawText(panelFont_, x, y, surface, text);
}

void TFonts::DrawTableText(int x, int y, Surface& surface, std::string_view text)
{
    DrawText(tableFont_, x, y, surface, text);
}

void TFonts::DrawTableTextCentered(int x, int y, Surface& surface, Rect& rect, std::string_view text)
{
    const int width = FontTextWidth(text);
    // Example: text 51 pixels wide at x 100 starts at 75 (51 / 2 is 25), and `rect` becomes
    // 75..126 by the font height.
    const int left = x - width / 2;
    DrawTableText(left, y, surface, text);
    rect = Rect {left, y, left + width, y + FontHeight()};
}

void TFonts::DrawBetDigits(int x, int y, Surface& canvas, std::string_view text)
{
    if (text.empty() || betDigits_.Empty())
        return;
    const int count = static_cast<int>(text.size());
    // Blend every cell onto a copy of the area and write it back once.
    Bitmap32 area;
    // The area is count cells wide at the bet cell height; all cells are blended into this copy,
    // which is written back in one step.
    area.ReadFrom(canvas, platform::Bounds(x, y, kBetCellWidth * count, kBetCellHeight));
    // The draw mode and alpha are set on the picture itself and are left that way afterwards.
    betDigits_.SetDrawMode(platform::DrawMode::Blend);
    betDigits_.SetMasterAlpha(kFullAlpha);
    for (int i = 0; i < count; ++i) {
        // A character not in the strip draws cell 11, the blank one, so it still takes a cell's
        // width.
        const int cell = BetDigitCell(text[static_cast<std::size_t>(i)]);
        betDigits_.DrawTo(area, i * kBetCellWidth, 0,
            platform::Bounds(cell * kBetCellWidth, 0, kBetCellWidth, kBetCellHeight));
    }
    area.WriteTo(canvas, x, y);
}

void TFonts::DrawScoreCell(int x, int y, int index, int cell, Surface& canvas) const
{
    // A cell index outside the 34 strip cells draws nothing.
    if (cell < 0 || cell >= static_cast<int>(kScoreCharacters.size()))
        return;
    canvas.Draw(x + index * kScoreCellWidth, y, scoreDigits_,
        platform::Bounds(cell * kScoreCellWidth, 0, kScoreCellWidth, kScoreCellHeight), false);
}

void TFonts::DrawScoreText(int x, int y, Surface& canvas, std::string_view text) const
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character not in the strip draws nothing but still uses its position, which leaves a
        // gap of one cell.
        if (const auto cell = ScoreCell(text[i]))
            DrawScoreCell(x, y, static_cast<int>(i), *cell, canvas);
    }
}

void TFonts::DrawAccount()
{
    Surface* back = context_.BackSurface ? context_.BackSurface() : nullptr;
    if (!back)
        return;
    // The background is drawn even when there is no balance callback, so the box shows empty.
    back->Draw(kBalanceBoxX, kBalanceBoxY, balanceBackground_, false);
    if (!context_.Balance)
        return;
    const std::string text = FormatBalance(context_.Balance(), context_.DecimalSeparator);
    // LayoutBalance is given the digit strip's width and returns, for each cell, its source
    // column, destination and width.
    for (const TBalanceCell& cell : LayoutBalance(text, balanceDigits_.Width())) {
        back->Draw(cell.DestX, kBalanceTextY, balanceDigits_,
            platform::Bounds(cell.SourceX, 0, cell.Width, kBalanceCellHeight), false);
    }
}

void TFonts::DrawPanelBox(Surface& back, int x, int y, int width, platform::Color32 brush)
{
    // Example: a 900-pixel box is cut to 800. A width of 0 or less draws nothing.
    width = std::min(width, panelScratch_.Width());
    if (width <= 0)
        return;
    // A filled rectangle with a one-pixel black pen, blended as a 32-bit bitmap.
    panelScratch_.FillRect(Rect {0, 0, width, kPanelHeight}, platform::kOpaqueBlack);
    // The brush fill leaves the outer one-pixel ring black, which forms the pen.
    panelScratch_.FillRect(Rect {1, 1, width - 1, kPanelHeight - 1}, brush);
    BlendBitmapSlice(panelScratch_, back, kPanelBoxAlpha, width, 0, y, x);
}

void TFonts::DrawPlayerName()
{
    try {
        Surface* back = context_.BackSurface ? context_.BackSurface() : nullptr;
        if (!back)
            return;
        std::string text;
        if (context_.LoggedIn && context_.LoggedIn() && context_.PlayerName)
            text = std::string(kPlayerPrefix) + context_.PlayerName();
        const Surface* background = context_.CurrentBackground ? context_.CurrentBackground() : nullptr;
        // The panel area is first restored from the background, which erases any earlier name even
        // when no name follows.
        if (background)
            back->CopyRect(kPlayerArea, *background);
        if (text.empty())
            return;
        const int width = FontTextWidth(text);
        // The box grows leftwards and ends at 795. Example: text 100 wide gives a box from 679 to
        // 795, with the text from 687 to 787.
        DrawPanelBox(*back, kPlayerBoxRight - kPanelBoxMargin - width, kPanelTop, width + kPanelBoxMargin,
            kPlayerBrush);
        DrawPanelText(kPlayerTextRight - width, kPanelTextTop, *back, text);
    } catch (...) {
        // The panel is decoration: a failure here must never stop the game that asked for it.
    }
}

void TFonts::DrawMessage(std::string_view text)
{
    try {
        Surface* back = context_.BackSurface ? context_.BackSurface() : nullptr;
        if (!back)
            return;
        const Surface* background = context_.CurrentBackground ? context_.CurrentBackground() : nullptr;
        // As for the player panel, the old message is erased first, so an empty text just clears
        // the area.
        if (background)
            back->CopyRect(kMessageArea, *background);
        if (text.empty())
            return;
        const int width = FontTextWidth(text);
        // Example: text 100 wide gives a box from 5 to 121, with the text from 13 to 113.
        DrawPanelBox(*back, kMessageBoxX, kPanelTop, width + kPanelBoxMargin, kMessageBrush);
        DrawPanelText(kMessageTextX, kPanelTextTop, *back, text);
    } catch (...) {
        // As for the player panel: a message that cannot be drawn is skipped.
    }
}

TFonts& Fonts()
{
    // The single module-wide instance is built on the first call.
    static TFonts fonts;
    return fonts;
}

} // namespace korvella
