// Building, showing and captioning the games chooser.
#include "lobby/GamesView.h"

#include "lobby/DXImageList.h"
#include "lobby/LobbyPictures.h"
#include "lobby/TitleTexts.h"
#include "platform/video/Bitmap32.h"
#include "platform/video/PictureItem.h"
#include "shell/Language.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXScene.h"

#include <string>

namespace korvella
{

namespace
{

// Build copies the same font into both Font and ButtonFont, so the page and its buttons share one
// look.
TDXFont WhiteBold()
{
    TDXFont font;
    font.Color = platform::MakeColor32(255, 255, 255);
    font.Name = "Arial";
    font.Size = 10;
    font.Style = fsBold;
    return font;
}

// Every other pixel of a horizontal or vertical line, as a dotted pen draws it.
void DottedLine(platform::Bitmap32& bitmap, int x1, int y1, int x2, int y2, platform::Color32 colour)
{
    // A line with y1 == y2 is drawn horizontally; any other line is drawn vertically at x1, and x2
    // is not used. The end point is excluded, and nothing is drawn when the start is not before
    // the end: 5 to 464 sets x = 5, 7, ..., 463.
    if (y1 == y2) {
        for (int x = x1; x < x2; x += 2)
            bitmap.SetPixel(x, y1, colour);
    } else {
        for (int y = y1; y < y2; y += 2)
            bitmap.SetPixel(x1, y, colour);
    }
}

// The frame is four one-pixel bands: the top row at Top, the bottom row at Bottom - 1, the left
// column at Left and the right column at Right - 1.
void Frame(platform::Bitmap32& bitmap, const platform::Rect& r, platform::Color32 colour)
{
    bitmap.FillRect({r.Left, r.Top, r.Right, r.Top + 1}, colour);
    bitmap.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, colour);
    bitmap.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, colour);
    bitmap.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, colour);
}

} // namespace

void TGamesView::DrawBackground(platform::PictureItem& item)
{
    const platform::Color32 fill = platform::MakeColor32(0, 14, 82);
    const platform::Color32 dots = platform::MakeColor32(255, 255, 0);
    const platform::Color32 gold = platform::MakeColor32(255, 200, 0);
    platform::Bitmap32 bitmap(kWidth, kHeight);
    bitmap.Clear(fill);
    // The two dotted rows at y 149 and 298 fall in the gaps between cell rows. Cell row i spans y
    // 150i+9 to 150i+137, so row 1 runs from 159 to 287.
    DottedLine(bitmap, 5, 149, 464, 149, dots);
    DottedLine(bitmap, 5, 298, 464, 298, dots);
    DottedLine(bitmap, 235, 5, 235, 440, dots);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            // Two nested frames one pixel apart make a two-pixel gold border. For i = 1, j = 1 the
            // outer frame is {246, 159, 461, 287} and the inner one is {247, 160, 460, 286}.
            Frame(bitmap, {237 * j + 9, 150 * i + 9, 237 * j + 224, 150 * i + 137}, gold);
            Frame(bitmap, {237 * j + 10, 150 * i + 10, 237 * j + 223, 150 * i + 136}, gold);
        }
    // The bitmap is moved into the item, and Restore comes last so that the picture and the
    // transparency setting both take effect.
    item.SetPicture(std::move(bitmap));
    item.SetTransparent(false);
    item.Restore();
}

// The game pictures carry words (a video poker card says "HOLD"), so they come in the interface
// language.
void TGamesView::LoadButtonPictures()
{
    // The language is recorded before the pictures are loaded, so Translate can compare against it
    // and reload only when the language has changed.
    picturesLanguage_ = PictureLanguage();
    for (int n = 0; n < kGameCount; ++n) {
        platform::PictureItem& item = *pictures_[static_cast<std::size_t>(n)];
        // Each picture holds two patterns stacked vertically. The blank fallback is therefore 213
        // x 252, and halving the height gives one pattern row per state in srNormal | srHot.
        LoadPictureOrBlank(item, WordedTitlePicture(GamePictureStem(n)), kButtonWidth, 2 * kButtonHeight);
        item.SetTransparent(false);
        item.SetPatternSize(item.Width(), item.Height() / 2);
        item.Restore();
    }
}

void TGamesView::Build(TDXScene& titleScene, TDXImageList& images)
{
    // The list keeps each item at the same address, so the pointers handed to the scene and stored
    // in pictures_ stay valid.
    platform::PictureItem& background = images.Add("g_scene_bg");
    DrawBackground(background);
    for (int n = 0; n < kGameCount; ++n)
        pictures_[static_cast<std::size_t>(n)] = &images.Add("gbtn" + std::to_string(n));
    LoadButtonPictures();
    Font = WhiteBold();
    ButtonFont = WhiteBold();

    Scene = Create<TDXScene>(&titleScene);
    Scene->SetPicture(&background);
    Scene->X = kLeft;
    Scene->Y = kTop;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) {
            // n = j + 2i numbers the cells left to right, then top to bottom: i = 2, j = 1 is
            // button 5, which a click reports as game 6.
            const int n = j + 2 * i;
            auto* button = Create<TDXButton>(Scene);
            button->SetPicture(pictures_[static_cast<std::size_t>(n)]);
            button->StateRows = srNormal | srHot;
            // An offset of 11 puts the button's corner one pixel past the inner frame's left and
            // top lines, which lie at 237j+10 and 150i+10.
            button->X = 237 * j + 11;
            button->Y = 150 * i + 11;
            button->OnClick = [this](TGameSprite* sender) { ButtonClick(sender); };
            button->Tag = n;
            button->SetFont(ButtonFont);
            button->SetBorder(10);
            button->Alignment = 0;
            Buttons[static_cast<std::size_t>(n)] = button;
        }
    Scene->Visible = false;
}

void TGamesView::Show()
{
    // Before Build there is no scene, so Show does nothing.
    if (!Scene)
        return;
    Scene->Visible = true;
    Scene->Activate();
    Translate();
}

void TGamesView::Hide()
{
    if (Scene)
        Scene->Visible = false;
}

void TGamesView::Translate()
{
    // pictures_[0] stays null until Build, so a Translate before Build reloads nothing; the
    // Buttons entries are null then as well, so no caption is set either.
    if (pictures_[0] && picturesLanguage_ != PictureLanguage())
        LoadButtonPictures();
    for (int n = 0; n < kGameCount; ++n)
        if (TDXButton* button = Buttons[static_cast<std::size_t>(n)])
            button->Caption = TitleText("gb" + std::to_string(n));
}

void TGamesView::ButtonClick(TGameSprite* sender)
{
    // A sender that is not a TDXButton is ignored. Tags 0 to 5 become games 1 to 6.
    const auto* button = dynamic_cast<TDXButton*>(sender);
    if (button && OnGameSelect)
        OnGameSelect(button->Tag + 1);
}

} // namespace korvella
