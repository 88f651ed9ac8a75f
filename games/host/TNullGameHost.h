// A host with no window, no sound device and no server: every question is answered from plain
// fields, and what the table does with it is written down. Tests use it as it is, or override the
// calls they script (a server on loopback, a recorder of flips).
#pragma once

#include "games/host/TGameHost.h"
#include "platform/video/Bitmap32.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace korvella
{

class TNullGameHost : public TCardTableHost
{
public:
    TNullGameHost() = default;
    TNullGameHost(platform::Surface& screen, platform::Surface& background);

    platform::Surface* BackSurface() override { return Screen; }
    platform::Surface* Background() override { return BackgroundSurface; }
    void Flip() override { ++Flips; }
    void FadeOut(std::uint32_t ms) override;
    platform::DecodeResult ReadPicture(std::string_view entry) override;
    TFonts* Fonts() override { return FontsModule; }
    void Wait(std::uint32_t ms) override { Waited += ms; }
    void SetGameTick(bool enabled) override;
    void PlaySound(std::string_view name, TSoundMode mode) override;
    void StopSound(std::string_view name) override;
    int AnimationSpeed() override { return Speed; }
    bool MusicOn() override { return Music; }
    bool VoiceAnnouncements() override { return Voices; }
    bool CardShadows() override { return Shadows; }
    bool SmoothCards() override { return Smooth; }
    bool LoggedIn() override { return Online; }
    bool SendCommand(const std::string& command) override;
    // The next of Replies; once they run out the connection counts as lost.
    std::string ReadReply() override;
    bool ReplyLost() override { return Lost; }
    Amount GetAccount() override { return ServerBalance; }
    std::string PlayerName() override { return Player; }
    Amount Balance() override { return Money; }
    void SetBalance(Amount balance) override { Money = balance; }
    void DrawAccount() override { }
    void DrawPlayerName() override { ++PlayerPanels; }
    // The key itself: tests see which text was asked for.
    std::string Text(std::string_view key) override { return std::string(key); }
    void DrawMessage(std::string_view text) override;
    void ReturnToTitle() override { ++ReturnedToTitle; }

    // What the table draws on and reads; the surfaces may stay null.
    platform::Surface* Screen = nullptr;
    platform::Surface* BackgroundSurface = nullptr;
    std::map<std::string, platform::Bitmap32, std::less<>> Pictures;
    TFonts* FontsModule = nullptr;

    // The settings.
    int Speed = 80;
    bool Music = false;
    bool Voices = false;
    bool Shadows = true;
    bool Smooth = true;

    // The server: logged in or not, whether sends work, the replies still to come.
    bool Online = false;
    bool SendWorks = true;
    std::deque<std::string> Replies;
    bool Lost = false;
    Amount ServerBalance = 0;
    std::string Player;
    Amount Money = 0;

    // What happened: commands sent, sounds as "name:mode" and "stop name", messages shown, and
    // the window's side of entering and leaving ("tick on", "tick off", "fade 500").
    std::vector<std::string> Sent;
    std::vector<std::string> Sounds;
    std::vector<std::string> Messages;
    std::vector<std::string> WindowSteps;
    int Flips = 0;
    std::uint64_t Waited = 0;
    bool TickOn = false;
    int ReturnedToTitle = 0;
    int PlayerPanels = 0;
};

} // namespace korvella
