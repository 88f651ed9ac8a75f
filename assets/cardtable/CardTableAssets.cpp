// Producers of the card tables' pictures: the deck and its masks, chips, the shoe, the arrow,
// the blackjack badge, the three tables and their button panels with hit maps.
#include "archive/names/TableEntries.h"
#include "assets/cardtable/BadgePicture.h"
#include "assets/cardtable/ButtonPictures.h"
#include "assets/cardtable/ChipPictures.h"
#include "assets/cardtable/DeckPicture.h"
#include "assets/cardtable/HandPlaques.h"
#include "assets/cardtable/PanelLayouts.h"
#include "assets/cardtable/TablePictures.h"
#include "assets/kit/AssetRegistry.h"
#include "assets/kit/BmpWriter.h"
#include "assets/kit/JpegWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace korvella
{

namespace
{

// Both font files are read through the asset context by Face, not opened directly.
constexpr const char* kBoldFont = "assets/fonts/LiberationSans-Bold.ttf";
constexpr const char* kRegularFont = "assets/fonts/LiberationSans-Regular.ttf";
// The tables are photographs in spirit: a high quality keeps the printed letters crisp.
constexpr int kJpegQuality = 94;

// Every entry registered here lists these files as its Inputs. The hand plaques append their own
// source on top of a copy of the list.
const std::vector<std::string> kDrawingInputs {kBoldFont, kRegularFont, "assets/cardtable/ArtKit.cpp",
    "assets/cardtable/BadgePicture.cpp", "assets/cardtable/ButtonPictures.cpp",
    "assets/cardtable/ChipPictures.cpp", "assets/cardtable/DeckPicture.cpp",
    "assets/cardtable/PanelLayouts.cpp", "assets/cardtable/TablePictures.cpp", "games/cards/TablePlane.cpp",
    "games/cards/TableLayout.cpp", "assets/fontpix/CairoCanvas.cpp", "assets/fontpix/FontFace.cpp"};

// Reads the font bytes through the context on every call, so each painter loads its own face.
TFontFace Face(const TAssetContext& context, const char* file)
{
    return TFontFace(context.ReadSource(file), file);
}

// Backslashes become underscores and the last extension is replaced by .png, for example "a\b.jpg"
// becomes "a_b.png". Without a dot, rfind gives npos, so the whole name is kept and .png is
// appended.
std::string PreviewName(std::string entry)
{
    for (char& c : entry) {
        if (c == '\\')
            c = '_';
    }
    const std::size_t dot = entry.rfind('.');
    return entry.substr(0, dot) + ".png";
}

// Does nothing unless a preview directory is set. Otherwise it creates the cardtable subfolder as
// needed and writes the PNG there.
void Preview(const TAssetContext& context, const TCairoCanvas& picture, const std::string& entry)
{
    if (context.PreviewDir.empty())
        return;
    std::filesystem::create_directories(context.PreviewDir / "cardtable");
    picture.SavePng(context.PreviewDir / "cardtable" / PreviewName(entry));
}

using TPainter = TCairoCanvas (*)(const TAssetContext&);

// `overrides`: the picture supersedes a plain stand-in another group registers under its name.
void AddPicture(TAssetRegistry& registry, std::string_view entryName, TPainter paint, bool overrides = false)
{
    // The name is copied into a string so the Make closure owns it after the string_view's source
    // is gone.
    const std::string name(entryName);
    // The format is chosen by extension: names ending ".jpg" encode as JPEG at kJpegQuality, and
    // every other name as 24-bit BMP.
    const bool jpeg = name.ends_with(".jpg");
    TAssetEntry entry;
    entry.Name = name;
    // Captures are taken by value because Make runs later, after this function has returned.
    entry.Make = [name, paint, jpeg](const TAssetContext& context) {
        const TCairoCanvas picture = paint(context);
        Preview(context, picture, name);
        return jpeg ? EncodeJpeg(picture.View(), kJpegQuality) : EncodeBmp24(picture.View());
    };
    entry.Inputs = kDrawingInputs;
    entry.Overrides = overrides;
    registry.Add(std::move(entry));
}

// Blackjack breaks out of the switch to the final return, which also covers any kind not listed.
TPanelArt PanelOf(TTableKind kind)
{
    switch (kind) {
    case TTableKind::CaribbeanPoker:
        return CaribbeanPanelArt();
    case TTableKind::War:
        return WarPanelArt();
    case TTableKind::Blackjack:
        break;
    }
    return BlackjackPanelArt();
}

void AddPanel(TAssetRegistry& registry, TTableKind kind)
{
    const TTableLayout& layout = LayoutOf(kind);
    // Each button from 1 to Panel.Buttons gets a hover and a plain picture, so a panel of four
    // buttons registers eight pictures.
    for (int n = 1; n <= layout.Panel.Buttons; ++n) {
        for (const bool hover : {true, false}) {
            const std::string name = TableButtonPicture(layout.Panel.PicturePrefix, n, hover);
            registry
                .Add(name,
                    [name, kind, n, hover](const TAssetContext& context) {
                        // Every Make call rebuilds the face and the panel art from scratch;
                        // nothing is shared between entries.
                        const TCairoCanvas picture
                            = MakeButtonPicture(Face(context, kBoldFont), PanelOf(kind), n, hover);
                        Preview(context, picture, name);
                        return EncodeBmp24(picture.View());
                    })
                .Inputs
                = kDrawingInputs;
        }
    }
    // Caribbean poker hit-tests with blackjack's map.
    if (kind != TTableKind::CaribbeanPoker) {
        // Only blackjack and war reach here, each registering its own hit map under the layout's
        // name.
        const std::string name(layout.Panel.HitMap);
        registry
            .Add(name,
                [name, kind](const TAssetContext& context) {
                    const TCairoCanvas picture = MakeHitMap(PanelOf(kind));
                    Preview(context, picture, name);
                    return EncodeBmp24(picture.View());
                })
            .Inputs
            = kDrawingInputs;
    }
}

void AddHandPlaques(TAssetRegistry& registry)
{
    // Plaques are numbered 1 to kHandPlaqueCount and always encode as JPEG, whatever their names
    // end with.
    for (int n = 1; n <= kHandPlaqueCount; ++n) {
        const std::string name = HandPlaquePicture(n);
        TAssetEntry entry;
        entry.Name = name;
        entry.Make = [name, n](const TAssetContext& context) {
            const TCairoCanvas picture = MakeHandPlaque(Face(context, kBoldFont), n);
            Preview(context, picture, name);
            return EncodeJpeg(picture.View(), kJpegQuality);
        };
        entry.Inputs = kDrawingInputs;
        entry.Inputs.emplace_back("assets/cardtable/HandPlaques.cpp");
        registry.Add(std::move(entry));
    }
}

// Registration only: nothing is drawn here, and the context is unused because each picture is
// painted when its Make runs.
void AddCardTablePictures(TAssetRegistry& registry, const TAssetContext&)
{
    AddPicture(
        registry, kDeckPicture, [](const TAssetContext& c) { return MakeDeckPicture(Face(c, kBoldFont)); });
    AddPicture(registry, kCardMaskPicture, [](const TAssetContext&) { return MakeCardMask(); });
    AddPicture(registry, kCardShadowPicture, [](const TAssetContext&) { return MakeCardShadowMask(); });
    AddPicture(
        registry, kChipsPicture, [](const TAssetContext& c) { return MakeChipsPicture(Face(c, kBoldFont)); });
    AddPicture(registry, kChipMaskPicture, [](const TAssetContext&) { return MakeChipMask(); });
    AddPicture(registry, kChipShadowPicture, [](const TAssetContext&) { return MakeChipShadowMask(); });
    AddPicture(registry, kShoePicture, [](const TAssetContext&) { return MakeShoePicture(); });
    AddPicture(registry, kArrowPicture, [](const TAssetContext&) { return MakeArrowPicture(); });
    AddPicture(registry, kArrowMaskPicture, [](const TAssetContext&) { return MakeArrowMask(); });
    AddPicture(
        registry, kBadgePicture, [](const TAssetContext& c) { return MakeBadgePicture(Face(c, kBoldFont)); });
    AddPicture(registry, kBadgeMaskPicture, [](const TAssetContext&) { return MakeBadgeMask(); });
    AddHandPlaques(registry);
    // The card tables supersede the lobby's plain felt of the same names.
    AddPicture(
        registry, BackgroundPicture(LayoutOf(TTableKind::CaribbeanPoker).BackgroundNumber),
        [](const TAssetContext& c) {
            return MakeTablePicture(TTableKind::CaribbeanPoker, Face(c, kBoldFont), Face(c, kRegularFont));
        },
        true);
    AddPicture(
        registry, BackgroundPicture(LayoutOf(TTableKind::Blackjack).BackgroundNumber),
        [](const TAssetContext& c) {
            return MakeTablePicture(TTableKind::Blackjack, Face(c, kBoldFont), Face(c, kRegularFont));
        },
        true);
    AddPicture(
        registry, BackgroundPicture(LayoutOf(TTableKind::War).BackgroundNumber),
        [](const TAssetContext& c) {
            return MakeTablePicture(TTableKind::War, Face(c, kBoldFont), Face(c, kRegularFont));
        },
        true);
    // Every table kind's panel is added, but AddPanel skips the hit map for Caribbean poker.
    AddPanel(registry, TTableKind::Blackjack);
    AddPanel(registry, TTableKind::CaribbeanPoker);
    AddPanel(registry, TTableKind::War);
}

} // namespace

KORVELLA_ASSET_GROUP(AddCardTablePictures);

} // namespace korvella
