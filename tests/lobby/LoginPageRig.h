// A login page built in a bare sprite tree (no window), with the client's login state reset.
#pragma once

#include "base/Globals.h"
#include "lobby/DXImageList.h"
#include "lobby/LoginViewer.h"
#include "net/INetModule.h"
#include "platform/video/Bitmap32.h"
#include "toolkit/DXLabel.h"
#include "toolkit/DXScene.h"
#include "toolkit/GameSpriteEngine.h"

#include <memory>
#include <string>
#include <vector>

namespace korvella::testing
{

// The title's pictures the page builds on, as plain blocks.
inline void AddTitlePictures(TDXImageList& images)
{
    // The page only needs these entries to exist with usable sizes, so each is a plain block of
    // colour.
    platform::PictureItem& scene = images.Add("scene_bg");
    scene.SetPicture(platform::Bitmap32(1, 1));
    scene.SetTransparent(true);
    scene.SetTransparentColor(platform::kOpaqueBlack);
    platform::Bitmap32 edit(150, 20);
    edit.Clear(platform::MakeColor32(230, 230, 230));
    images.Add("edit_bg").SetPicture(std::move(edit));
    platform::Bitmap32 butt(97, 66);
    butt.Clear(platform::MakeColor32(30, 60, 140));
    platform::PictureItem& button = images.Add("butt");
    button.SetPicture(std::move(butt));
    // The 97 by 66 button picture is cut into patterns 22 pixels high, which gives three rows of
    // 97 by 22.
    button.SetPatternSize(97, 22);
    // Called once, after every picture has been added.
    images.Restore();
}

// Resets what a login writes, so every test starts logged out with nothing remembered.
inline void ResetLoginState(bool autoLogin, const std::string& name, const std::string& password)
{
    // Options is replaced by a default record first, so no field from an earlier test survives.
    // Only the login fields are then set.
    Options = OptionsRecord {};
    Options.AutoLogin = autoLogin ? 1 : 0;
    Options.LoginName.Assign(name);
    Options.Password.Assign(password);
    // A successful login fills in the balance, the server flag, LastBuild and the names. Clearing
    // them lets a test tell a fresh login from leftovers.
    Balance = 0;
    BalanceFromServer = false;
    LastBuild = 0;
    PlayerName.clear();
    UserName.clear();
    UserPassword.clear();
}

struct LoginPageRig {
    explicit LoginPageRig(TInet& inet)
    {
        // The scene is created in the engine and sized to the full 800 by 600 before the view is
        // built in it.
        titleScene = Create<TDXScene>(&engine);
        titleScene->Width = 800;
        titleScene->Height = 600;
        AddTitlePictures(images);
        view = std::make_unique<TLoginView>(inet);
        // OpenPage and OpenAddress only record their arguments, so tests can check which pages and
        // addresses a login asked for. OpenAddress always reports success.
        view->OpenPage = [this](std::uint8_t page) { pagesOpened.push_back(page); };
        view->OpenAddress = [this](const std::string& address) {
            addresses.push_back(address);
            return true;
        };
        view->Build(*titleScene, images);
    }
    // The view is destroyed before the engine, scene and images it was built on.
    ~LoginPageRig() { view.reset(); }

    // Both helpers read the view's StatusBox, so they need a built view.
    bool StatusShown() const { return view->StatusBox->Visible; }
    std::string Status() const { return view->StatusBox->Caption(); }

    TGameSpriteEngine engine;
    TDXScene* titleScene = nullptr;
    TDXImageList images;
    std::unique_ptr<TLoginView> view;
    std::vector<std::uint8_t> pagesOpened;
    std::vector<std::string> addresses;
};

} // namespace korvella::testing
