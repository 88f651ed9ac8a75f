// The running client as the games' host: the main window's surfaces and fades, the archive, the
// sound set, the player's options, the server connection, the balance and the language table. Every
// game's screen makes one; a game that leaves or waits its own way overrides those calls.
#pragma once

#include "games/host/TGameHost.h"
#include "platform/video/Bitmap32.h"

#include <functional>

namespace korvella
{

class TMForm;

// An archive picture by entry name, for the 3D views that read their own; throws ArchiveError when
// there is no archive or the entry cannot be read.
platform::Bitmap32 LoadArchivePicture(std::string_view entry);

class TClientGameHost : public TCardTableHost
{
public:
    // The window outlives the host.
    explicit TClientGameHost(TMForm& form);
    ~TClientGameHost() override;
    TClientGameHost(const TClientGameHost&) = delete;
    TClientGameHost& operator=(const TClientGameHost&) = delete;

    // The game's own tick, run by the main window's 50 ms timer while the game has it switched on.
    std::function<void()> Tick;

    platform::Surface* BackSurface() override;
    platform::Surface* Background() override;
    void Flip() override;
    void FadeOut(std::uint32_t ms) override;
    platform::DecodeResult ReadPicture(std::string_view entry) override;
    TFonts* Fonts() override;
    void Wait(std::uint32_t ms) override;
    void SetGameTick(bool enabled) override;
    void PlaySound(std::string_view name, TSoundMode mode) override;
    void StopSound(std::string_view name) override;
    int AnimationSpeed() override;
    bool MusicOn() override;
    bool VoiceAnnouncements() override;
    bool CardShadows() override;
    bool SmoothCards() override;
    bool LoggedIn() override;
    bool SendCommand(const std::string& command) override;
    std::string ReadReply() override;
    bool ReplyLost() override;
    Amount GetAccount() override;
    std::string PlayerName() override;
    Amount Balance() override;
    void SetBalance(Amount balance) override;
    void DrawAccount() override;
    void DrawPlayerName() override;
    std::string Text(std::string_view key) override;
    void DrawMessage(std::string_view text) override;
    void ReturnToTitle() override;

protected:
    TMForm& Form() { return form_; }

private:
    TMForm& form_;
};

} // namespace korvella
