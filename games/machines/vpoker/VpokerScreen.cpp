// The video poker machine wired to the running client: the window's surfaces, the archive, the sound set,
// the server link, the balance, the fonts module and the language table, through the games' host.
#include "games/machines/vpoker/VpokerScreen.h"

#include "app/Globals.h"
#include "app/Language.h"
#include "app/MForm.h"
#include "archive/ArchiveError.h"
#include "archive/ProgramArchive.h"
#include "games/cards/WaitMs.h"
#include "games/machines/vpoker/Vpoker.h"
#include "net/INetModule.h"
#include "toolkit/Fonts.h"
#include "toolkit/Sound.h"
#include "toolkit/Sounds.h"

#include <memory>

namespace korvella
{

namespace
{

// The game tick hook is a plain procedure: it reaches the machine entered last.
TVpoker* TickingMachine = nullptr;

void VpokerTick()
{
    if (TickingMachine)
        TickingMachine->VideoPokerTick();
}

class TVpokerClientHost final : public TGameHost
{
public:
    explicit TVpokerClientHost(TMForm& form)
        : form_(form)
    {
    }
    ~TVpokerClientHost() override { SetGameTick(false); }

    TVpoker* Machine = nullptr;

    platform::Surface* BackSurface() override
    {
        return form_.DXDraw1.Initialized() ? &form_.DXDraw1.BackSurface() : nullptr;
    }
    platform::Surface* Background() override { return form_.CurrentBackground; }
    void Flip() override
    {
        if (form_.DXDraw1.Initialized())
            form_.DXDraw1.Flip();
    }
    void FadeOut(std::uint32_t ms) override { form_.FadeOut(ms); }
    platform::DecodeResult ReadPicture(std::string_view entry) override
    {
        if (!DataStream)
            return platform::DecodeResult::Failure(std::string(entry) + ": no archive to read from");
        try {
            platform::Bitmap32 picture;
            DataStream->LoadPicture(picture, entry);
            return picture;
        } catch (const ArchiveError& error) {
            return platform::DecodeResult::Failure(error.what());
        }
    }
    TFonts* Fonts() override { return &korvella::Fonts(); }
    void Wait(std::uint32_t ms) override { WaitMs(ms); }
    void SetGameTick(bool enabled) override
    {
        if (!enabled && TickingMachine != Machine)
            return;
        TickingMachine = enabled ? Machine : nullptr;
        GameTickHook = enabled ? &VpokerTick : nullptr;
        GameTickEnabled = enabled;
    }
    void PlaySound(std::string_view name, TSoundMode mode) override
    {
        if (Sounds)
            Sounds->GetSound(name).Play(static_cast<int>(mode));
    }
    void StopSound(std::string_view name) override
    {
        if (Sounds)
            Sounds->GetSound(name).Stop();
    }
    int AnimationSpeed() override { return static_cast<int>(Options.AnimationSpeed); }
    bool MusicOn() override { return korvella::MusicOn; }
    bool VoiceAnnouncements() override { return Options.VoiceAnnouncements != 0; }
    bool LoggedIn() override { return form_.LoggedIn && form_.LoggedIn(); }
    bool SendCommand(const std::string& command) override { return Inet && Inet->SendCommand(command); }
    std::string ReadReply() override { return Inet ? Inet->ReadReply() : std::string(); }
    bool ReplyLost() override { return !Inet || Inet->ReplyLost(); }
    Amount GetAccount() override { return Inet ? Inet->GetAccount() : korvella::Balance; }
    Amount Balance() override { return korvella::Balance; }
    void SetBalance(Amount balance) override { korvella::Balance = balance; }
    void DrawAccount() override { korvella::Fonts().DrawAccount(); }
    std::string Text(std::string_view key) override
    {
        return LanguageTable ? LanguageTable->Get("All", key) : std::string();
    }
    void DrawMessage(std::string_view text) override { korvella::Fonts().DrawMessage(text); }
    void ReturnToTitle() override { form_.ReturnToTitle(); }

private:
    TMForm& form_;
};

// The machine with the host it stands on; the host goes last.
struct TVpokerScreenParts {
    explicit TVpokerScreenParts(TMForm& form)
        : Host(form)
        , Machine(Host)
    {
        Host.Machine = &Machine;
    }
    TVpokerClientHost Host;
    TVpoker Machine;
};

} // namespace

TGameScreen MakeVpokerScreen(TMForm& form)
{
    const auto parts = std::make_shared<TVpokerScreenParts>(form);
    const std::shared_ptr<TVpoker> machine(parts, &parts->Machine);

    TGameScreen screen;
    // The machine has no use for mouse moves, and looks at no mouse button.
    screen.MouseDown = [machine](platform::MouseButton, int x, int y) { machine->VideoPokerClick(x, y); };
    screen.Enter = [machine] {
        machine->StartVideoPoker();
        OnlineFlag = machine->Online();
    };
    screen.Leave = [machine] { machine->LeaveVideoPoker(); };
    screen.Busy = [machine] { return machine->Busy(); };
    return screen;
}

} // namespace korvella
