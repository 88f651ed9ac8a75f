// The client's update host: language texts, message boxes, the window drawn at every flip.
#include "update/ClientUpdate.h"

#include "archive/ProgramArchive.h"
#include "archive/names/UpdateEntries.h"
#include "base/Globals.h"
#include "platform/core/VirtualKeys.h"
#include "shell/Language.h"
#include "update/UpdFormPainter.h"
#include "update/UpdateKeys.h"

#include <memory>
#include <sys/statvfs.h>

namespace korvella
{

namespace
{

constexpr std::uint16_t kFtpPort = 21;

platform::Surface WindowArt()
{
    platform::Bitmap32 picture;
    if (DataStream)
        DataStream->LoadPicture(picture, kUpdateWindowPicture);
    platform::Surface art(picture.Width(), picture.Height());
    picture.WriteTo(art, 0, 0);
    return art;
}

// The FTP host setting, with the standard port unless it names one.
std::string FtpHost()
{
    const std::string& host = Settings.UpdateFtpHost;
    return host.find(':') == std::string::npos ? host + ":" + std::to_string(kFtpPort) : host;
}

class TClientUpdate : public TUpdateHost
{
public:
    explicit TClientUpdate(TUpdateScreen screen)
        : screen_(std::move(screen))
        , painter_(WindowArt())
        , form_(*this, Setup())
    {
    }

    // The title lets go of the window's input first, so the hooks below are not undone by it.
    void Start()
    {
        if (screen_.LeaveTitle)
            screen_.LeaveTitle();
        HookScreen();
        form_.Show();
        form_.SetUpdateState(Tupd_form::kConsent);
    }

    std::string Text(const std::string& key) override
    {
        return LanguageTable ? LanguageTable->Get(std::string(kUpdateTexts), key) : key;
    }
    platform::MessageBoxAnswer Ask(
        const std::string& text, platform::MessageBoxIcon icon, platform::MessageBoxButtons buttons) override
    {
        return platform::ShowMessageBox(text, "Korvella", icon, buttons);
    }
    void Repaint(const TUpdFormView& view) override
    {
        view_ = view;
        if (screen_.Draw.Initialized())
            screen_.Draw.Flip();
    }
    void ProcessMessages() override { platform::MessageLoop::Instance().ProcessMessages(); }
    std::uint64_t FreeSpace(const std::filesystem::path& folder) override
    {
        struct statvfs info {
        };
        if (statvfs(folder.c_str(), &info) != 0)
            return 0;
        return std::uint64_t {info.f_bavail} * info.f_frsize;
    }
    void EndApplication() override
    {
        if (screen_.EndApplication)
            screen_.EndApplication();
    }

private:
    static TUpdateSetup Setup()
    {
        TUpdateSetup setup;
        setup.ProgramDir = ProgramDir;
        setup.Executable = ProgramImagePath();
        setup.FtpHost = FtpHost();
        setup.Builds = {static_cast<std::uint32_t>(ClientBuild), static_cast<std::uint32_t>(LastBuild)};
        setup.Key = BuiltInUpdateKey();
        return setup;
    }

    // The window lies over whatever the screen shows, drawn at every flip; Esc hides it and the
    // pointer over the gauge shows the hint.
    void HookScreen()
    {
        auto overlay = screen_.Draw.Overlay;
        screen_.Draw.Overlay = [this, overlay](platform::Surface& back) {
            if (overlay)
                overlay(back);
            painter_.Paint(back, view_);
        };
        auto keyDown = screen_.Window.OnKeyDown;
        screen_.Window.OnKeyDown = [this, keyDown](std::uint16_t& key, platform::ShiftState shift) {
            if (key == platform::vk::Escape && form_.View().Visible) {
                form_.FormKeyDown(27);
                key = 0;
                return;
            }
            if (keyDown)
                keyDown(key, shift);
        };
        auto mouseMove = screen_.Window.OnMouseMove;
        screen_.Window.OnMouseMove = [this, mouseMove](platform::ShiftState shift, int x, int y) {
            const bool shown = painter_.HintShown();
            painter_.SetPointer(x, y);
            if (shown != painter_.HintShown())
                Repaint(view_);
            if (mouseMove)
                mouseMove(shift, x, y);
        };
    }

    TUpdateScreen screen_;
    TUpdFormPainter painter_;
    TUpdFormView view_;
    Tupd_form form_;
};

} // namespace

std::function<void()> MakeUpdateStarter(TUpdateScreen screen)
{
    auto updater = std::make_shared<std::unique_ptr<TClientUpdate>>();
    return [screen, updater] {
        if (*updater)
            return; // one update at a time; a second announcement changes nothing
        *updater = std::make_unique<TClientUpdate>(screen);
        (*updater)->Start();
    };
}

} // namespace korvella
