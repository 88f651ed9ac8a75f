// The archive entries of the lobby: the title still, the title screen's pictures (those that carry
// words in both interface languages), the games chooser, the exit button and the pictures of the
// options, login and web pages.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korvella
{

// Shown while the client starts.
inline constexpr std::string_view kTitleStill = "pix\\title\\title1.jpg";

// The title screen's pictures by stem: "pix\title\<stem>.bmp"; those that carry words are drawn in
// English there and in Russian as "pix\title\ru\<stem>.bmp".
inline constexpr std::string_view kMainBackgroundStem = "main_bg";
inline constexpr std::string_view kLargeLogoStem = "big";
inline constexpr std::string_view kSmallLogoStem = "small";
inline constexpr std::string_view kMenuBarStem = "menu_bg";
inline constexpr std::string_view kTopBarStem = "top_bg";
inline constexpr std::string_view kFlagsStem = "flags";
inline constexpr std::string_view kMusicSwitchStem = "sound";
// The games chooser's picture of game n (0..kGamePictureCount - 1), worded as well.
inline constexpr int kGamePictureCount = 6;
inline std::string GamePictureStem(int n)
{
    return "s_" + std::to_string(n);
}

inline std::string TitlePictureEntry(std::string_view stem)
{
    return "pix\\title\\" + std::string(stem) + ".bmp";
}

inline std::string WordedTitlePictureEntry(std::string_view stem, bool russian)
{
    return (russian ? "pix\\title\\ru\\" : "pix\\title\\") + std::string(stem) + ".bmp";
}

inline constexpr std::array kWordedTitleStems {kMainBackgroundStem, kLargeLogoStem};
inline constexpr std::array kPlainTitleStems {
    kSmallLogoStem, kMenuBarStem, kTopBarStem, kFlagsStem, kMusicSwitchStem};

// The exit button: its look, lit, and its coverage mask.
inline constexpr std::string_view kExitPicture = "pix\\title\\exit.bmp";
inline constexpr std::string_view kExitLitPicture = "pix\\title\\exitHl.bmp";
inline constexpr std::string_view kExitMaskPicture = "pix\\title\\exita.bmp";

// The lobby pages' controls.
inline constexpr std::string_view kEditFieldPicture = "temp\\edit.bmp";
inline constexpr std::string_view kPageButtonPicture = "temp\\butt.bmp";
inline constexpr std::string_view kOptionsGaugePicture = "temp\\GaugeFull.bmp";
inline constexpr std::string_view kStepDownPicture = "temp\\Dec.bmp";
inline constexpr std::string_view kStepUpPicture = "temp\\Inc.bmp";
inline constexpr std::string_view kCheckBoxPicture = "temp\\CheckBox.bmp";
// The login page's status box, and the web pages' load gauge.
inline constexpr std::string_view kConnectStatusPicture = "pix\\net\\connect1.jpg";
inline constexpr std::string_view kBrowserGaugePicture = "pix\\NEt\\g_brow.bmp";

inline constexpr std::array kLobbyEntries {kTitleStill, kExitPicture, kExitLitPicture, kExitMaskPicture,
    kEditFieldPicture, kPageButtonPicture, kOptionsGaugePicture, kStepDownPicture, kStepUpPicture,
    kCheckBoxPicture, kConnectStatusPicture, kBrowserGaugePicture};

} // namespace korvella
