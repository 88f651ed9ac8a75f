// Making the main window with its title screen, and freeing it before the singletons.
#include "app/ClientWindows.h"

#include "games/cards/blackjack/BlackjackScreen.h"
#include "games/cards/caribbean/CaribbeanScreen.h"
#include "games/cards/war/WarScreen.h"
#include "games/machines/roulette/RouletteScreen.h"
#include "games/machines/slot/SlotScreen.h"
#include "games/machines/vpoker/VpokerScreen.h"
#include "lobby/LoginViewer.h"
#include "lobby/Title.h"
#include "lobby/TitlePages.h"
#include "net/INetModule.h"
#include "platform/core/MessageLoop.h"
#include "shell/MForm.h"
#include "shell/Replay.h"
#include "shell/TController.h"
#include "update/ClientUpdate.h"
#include "web/BrowserModule.h"

namespace korvella
{

// The replay options are kept until Run, which makes the replay only when they are active.
TClientWindows::TClientWindows(TReplayOptions replay)
    : replayOptions_(std::move(replay))
{
}

TClientWindows::~TClientWindows()
{
    // The title factory captures this object and its form, so it is cleared first; a later switch
    // to the title then finds no factory and makes nothing on a window that is going away.
    Controller->MakeTitle = nullptr;
    // The replay was made over the form, so it is released before the form.
    replay_.reset();
    // The games' handlers hold tables and their hosts, which stand on the window.
    for (auto type = static_cast<int>(ScreenType::CaribbeanPoker); type <= static_cast<int>(ScreenType::War);
         ++type)
        Controller->Game(static_cast<ScreenType>(type)) = {};
    // The form goes only after everything built on it is gone, and its global pointer is cleared
    // right after so nothing reaches the freed window.
    form_.reset();
    MForm = nullptr;
}

void TClientWindows::Run()
{
    // The form is made and published through MForm before any title or game screen is built over
    // it.
    form_ = std::make_unique<TMForm>();
    MForm = form_.get();
    form_->LoggedIn = [] { return IsLoggedIn(); };
    // The controller calls this the first time it shows the title screen, so the title is made
    // lazily, over the form that already exists.
    Controller->MakeTitle = [this]() -> std::unique_ptr<TTitleScreen> {
        auto title = std::make_unique<TTitle>(*form_);
        title->ServerBalance = [] { return Inet->GetAccount(); };
        InstallLoginAndOptionsPages(*title, *Inet);
        InstallWebPages(*title, &form_->Window);
        // The update starter gets ways to leave the title and to close the window.
        title->StartUpdate = MakeUpdateStarter({form_->DXDraw1, form_->Window,
            [t = title.get()] { t->LeaveTitle(); }, [f = form_.get()] { f->Close(); }});
        return title;
    };
    // Each game screen is wired to the same form; the destructor empties these slots again before
    // the form is freed.
    Controller->Game(ScreenType::Blackjack) = MakeBlackjackScreen(*form_);
    Controller->Game(ScreenType::Roulette) = MakeRouletteScreen(*form_);
    Controller->Game(ScreenType::VideoPoker) = MakeVpokerScreen(*form_);
    Controller->Game(ScreenType::CaribbeanPoker) = MakeCaribbeanScreen(*form_);
    Controller->Game(ScreenType::War) = MakeWarScreen(*form_);
    Controller->Game(ScreenType::SlotMachine) = MakeSlotScreen(*form_);
    if (replayOptions_.Active())
        replay_ = std::make_unique<TReplay>(*form_, replayOptions_);
    // The message loop blocks here until the application ends; only then can the destructor run.
    form_->Start();
    platform::MessageLoop::Instance().Run();
}

} // namespace korvella
