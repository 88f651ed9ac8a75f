// The title's factories for the login and options pages.
#include "lobby/TitlePages.h"

#include "lobby/LoginViewer.h"
#include "lobby/OptionsViewer.h"
#include "lobby/Title.h"

namespace korvella
{

namespace
{

// The options page's slot in the title's page numbering (2 login, 7 exit).
constexpr std::uint8_t kOptionsPage = 5;

} // namespace

void InstallLoginAndOptionsPages(TTitle& title, TInet& inet)
{
    TTitle* owner = &title;
    // Runs on first open. It captures the title by pointer and `inet` by reference, so both must
    // outlive the page. The page's version check and page switches call back into the title.
    title.PageFactories[TTitle::kLoginPage] = [owner, &inet]() -> std::unique_ptr<TTitlePage> {
        auto page = std::make_unique<TLoginView>(inet);
        page->AfterCheckVer = [owner](const std::string& reply) { return owner->AfterCheckVer(reply); };
        page->OpenPage = [owner](std::uint8_t number) { owner->OpenPage(number); };
        return page;
    };
    title.PageFactories[kOptionsPage]
        = []() -> std::unique_ptr<TTitlePage> { return std::make_unique<TOptView>(); };
}

} // namespace korvella
