// The client started headless on its title screen, with the title's intro driven tick by tick.
#pragma once

#include "lobby/GamesView.h"
#include "lobby/Title.h"
#include "tests/shell/ClientFixture.h"
#include "toolkit/DXScene.h"

namespace korvella
{

class TitleFixture : public ClientFixture
{
protected:
    TitleFixture()
    {
        Controller->MakeTitle = [this] {
            auto title = std::make_unique<TTitle>(Form());
            title_ = title.get();
            return title;
        };
    }

    // Starts the window; the first restore makes the title and starts its intro.
    void Start()
    {
        Form().Start();
        ASSERT_NE(title_, nullptr);
    }
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            title_->IntroTick();
    }
    // The middle of menu button `index` once the intro has placed it.
    static int MenuX(int index) { return 112 * index + 9 + 54; }
    static constexpr int kMenuY = 38;
    // The middle of game button n of the chooser.
    static int GameX(int n) { return TGamesView::kLeft + 237 * (n % 2) + 11 + 100; }
    static int GameY(int n) { return TGamesView::kTop + 150 * (n / 2) + 11 + 60; }
    bool ChooserShown() const
    {
        return title_->GamesView() && title_->GamesView()->Scene && title_->GamesView()->Scene->Visible;
    }

    TTitle* title_ = nullptr;
};

} // namespace korvella
