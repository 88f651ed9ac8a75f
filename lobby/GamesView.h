// TGamesView: the games chooser page of the title: six picture buttons in a 2 x 3 grid.
#pragma once

#include "lobby/TitlePage.h"
#include "toolkit/DXFont.h"

#include <array>
#include <cstdint>
#include <functional>

namespace korvella
{

class TDXButton;
class TDXScene;
class TGameSprite;
namespace platform
{
class PictureItem;
}

class TGamesView : public TTitlePage
{
public:
    static constexpr int kGameCount = 6;
    static constexpr int kWidth = 470;
    static constexpr int kHeight = 445;
    static constexpr int kLeft = 312;
    static constexpr int kTop = 67;
    // One pattern of a game button's picture.
    static constexpr int kButtonWidth = 213;
    static constexpr int kButtonHeight = 126;

    void Build(TDXScene& titleScene, TDXImageList& images) override;
    void Show() override;
    void Hide() override;
    void Translate() override;

    // A game button's click: reports game Tag + 1.
    void ButtonClick(TGameSprite* sender);

    // Draws the page's background: deep blue, dotted gold separators, a double frame per cell.
    static void DrawBackground(platform::PictureItem& item);

    TDXFont Font;
    TDXFont ButtonFont;
    TDXScene* Scene = nullptr;
    std::array<TDXButton*, kGameCount> Buttons {};
    std::function<void(int game)> OnGameSelect;

private:
    void LoadButtonPictures();

    std::array<platform::PictureItem*, kGameCount> pictures_ {};
    std::uint8_t picturesLanguage_ = 0; // the language the game pictures were loaded in
};

} // namespace korvella
