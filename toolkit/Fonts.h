// The bitmap fonts module: game texts and digits, the three fixed panels, and alpha blending.
#pragma once

#include "archive/names/FontEntries.h"
#include "base/Amount.h"
#include "platform/video/Bitmap32.h"
#include "platform/video/ImageDecode.h"
#include "platform/video/Rect.h"
#include "platform/video/Surface.h"
#include "toolkit/GlyphTable.h"

#include <functional>
#include <string>
#include <string_view>

namespace korvella
{

// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG), "." when it cannot be told.
char SystemDecimalSeparator();

// What the module reads from the rest of the client. The main window fills it when it creates the
// drawing component; until a field is set the panels that need it are skipped.
struct TFontsContext {
    // The back surface every game screen draws on.
    std::function<platform::Surface*()> BackSurface;
    // The background now shown; the panels restore their area from it.
    std::function<const platform::Surface*()> CurrentBackground;
    std::function<Amount()> Balance;
    std::function<bool()> LoggedIn;
    // Windows-1251 text.
    std::function<std::string()> PlayerName;
    // The decimal separator of the balance box, "." or ","; the user's locale decides by default.
    char DecimalSeparator = SystemDecimalSeparator();
};

// Decodes one archive picture by entry name (the main window passes the archive reader here).
using TPictureReader = std::function<platform::DecodeResult(std::string_view entry)>;

// Cell sizes of the two digit strips.
inline constexpr int kBetCellWidth = 9;
inline constexpr int kBetCellHeight = 18;
inline constexpr int kScoreCellWidth = 12;
inline constexpr int kScoreCellHeight = 18;

// Where the balance box's background goes on the screen.
inline constexpr int kBalanceBoxX = 15;
inline constexpr int kBalanceBoxY = 554;

// Blends all of `bitmap` onto `surface` with its top-left corner at (x, y) and master alpha 0..255.
void BlendBitmap(platform::Bitmap32& bitmap, platform::Surface& surface, int alpha, int x, int y);
// Blends the full-height column strip srcX .. srcX + w - 1 of `bitmap` onto `surface` at (x, y).
void BlendBitmapSlice(
    platform::Bitmap32& bitmap, platform::Surface& surface, int alpha, int w, int srcX, int y, int x);

struct TFontsLoadResult {
    bool Ok = true;
    // The entries that could not be loaded and why, one per line.
    std::string Error;
};

class TFonts
{
public:
    explicit TFonts(TFontsContext context = {});

    void SetContext(TFontsContext context);
    const TFontsContext& Context() const { return context_; }

    // Loads every picture the module draws with. Whatever fails to load stays empty and draws
    // nothing; the result names it so the caller can report it.
    TFontsLoadResult LoadFonts(const TPictureReader& readPicture);
    // Releases the pictures and surfaces.
    void FreeFonts();

    const TGlyphTable& Glyphs() const { return glyphs_; }
    int FontHeight() const { return panelFont_.Height(); }

    // Characters outside the font's set draw nothing and take no room.
    int FontTextWidth(std::string_view text) const;
    void DrawPanelText(int x, int y, platform::Surface& surface, std::string_view text);
    void DrawTableText(int x, int y, platform::Surface& surface, std::string_view text);
    void DrawTableTextCentered(
        int x, int y, platform::Surface& surface, platform::Rect& rect, std::string_view text);
    void DrawBetDigits(int x, int y, platform::Surface& canvas, std::string_view text);
    void DrawScoreCell(int x, int y, int index, int cell, platform::Surface& canvas) const;
    // Characters outside the score strip leave their cell untouched; the rest keep their places.
    void DrawScoreText(int x, int y, platform::Surface& canvas, std::string_view text) const;
    void DrawAccount();
    void DrawPlayerName();
    // An empty text only erases the panel.
    void DrawMessage(std::string_view text);

private:
    void DrawText(platform::Bitmap32& font, int x, int y, platform::Surface& surface, std::string_view text);
    void DrawPanelBox(platform::Surface& back, int x, int y, int width, platform::Color32 brush);

    TFontsContext context_;
    platform::Bitmap32 panelFont_;
    platform::Bitmap32 tableFont_;
    TGlyphTable glyphs_ {};
    platform::Bitmap32 betDigits_;
    platform::Surface scoreDigits_;
    platform::Surface balanceBackground_;
    platform::Surface balanceDigits_;
    platform::Bitmap32 panelScratch_;
};

// The client's one fonts module.
TFonts& Fonts();

} // namespace korvella
