// The client as it runs, headless: start-up with the archive the build made, the main window,
// and input driven through the window's own event slots.
#pragma once

#include "app/Startup.h"
#include "base/Globals.h"
#include "base/OptionsRecord.h"
#include "shell/MForm.h"
#include "shell/TController.h"
#include "tests/base/FakeSecretStore.h"
#include "tests/base/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace korvella
{

class ClientFixture : public ::testing::Test
{
protected:
    // The globals outlive each test in the process, so every one the client reads is reset here
    // before Startup runs. Full screen is off for a headless window. folder_ is declared first, so
    // it already exists when its path becomes the program folder.
    ClientFixture()
        : previousFolder_(std::filesystem::current_path())
    {
        Options = OptionsRecord {};
        SetOptionDefaults(Options);
        Options.FullScreen = 0;
        Balance = WholeUnits(1000);
        BalanceFromServer = false;
        MusicOn = true;
        TestMode = false;
        Closing = false;
        GameTickEnabled = false;
        GameTickHook = nullptr;
        StartupEnvironment environment;
        environment.ProgramDir = folder_.Path().string();
        environment.MakeSecretStore = [] { return std::make_unique<FakeSecretStore>(); };
        environment.ArchiveFile = KORVELLA_RESOURCE_ARCHIVE;
        startup_ = std::make_unique<Startup>(std::move(environment));
        form_ = std::make_unique<TMForm>();
        MForm = form_.get();
    }

    // The form is destroyed before MForm is cleared and before Startup goes. The working folder is
    // then restored, with errors ignored so the destructor cannot throw.
    ~ClientFixture() override
    {
        form_.reset();
        MForm = nullptr;
        startup_.reset();
        std::error_code ignored;
        std::filesystem::current_path(previousFolder_, ignored);
    }

    TMForm& Form() { return *form_; }

    // Input as the window passes it on: moves, presses and releases in screen pixels.
    void Move(int x, int y)
    {
        // Copying the handler skips the call when the window has none set.
        if (auto handler = Form().Window.OnMouseMove)
            handler(platform::ShiftState::None, x, y);
    }
    void Press(int x, int y)
    {
        if (auto handler = Form().Window.OnMouseDown)
            handler(platform::MouseButton::Left, platform::ShiftState::Left, x, y);
    }
    void Release(int x, int y)
    {
        if (auto handler = Form().Window.OnMouseUp)
            handler(platform::MouseButton::Left, platform::ShiftState::None, x, y);
    }
    // The pointer moves first, so the press and release land where the window believes it is.
    void Click(int x, int y)
    {
        Move(x, y);
        Press(x, y);
        Release(x, y);
    }
    void Type(const std::string& text)
    {
        // Each byte is sent as its own key press, so a multi-byte character arrives as several
        // presses.
        for (char c : text)
            if (auto handler = Form().Window.OnKeyPress)
                handler(c);
    }

    TempFolder folder_;

private:
    std::filesystem::path previousFolder_;
    std::unique_ptr<Startup> startup_;
    std::unique_ptr<TMForm> form_;
};

} // namespace korvella
