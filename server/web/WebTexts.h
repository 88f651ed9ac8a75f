// The casino site's own texts in its two languages.
#pragma once

#include <string_view>

namespace korvella
{

enum class WebLanguage { English, Russian };

// "ru" chooses Russian; anything else, or nothing, English.
WebLanguage WebLanguageFromCode(std::string_view code);
std::string_view WebLanguageCode(WebLanguage language);

struct WebTexts {
    std::string_view SiteName;
    std::string_view NewsTitle;
    std::string_view FaqTitle;
    std::string_view RegisterTitle;
    std::string_view CashierTitle;
    // The news page: a headline and paragraphs.
    std::string_view NewsHeadline;
    std::string_view NewsBody;
    // Registration.
    std::string_view NameLabel;
    std::string_view PasswordLabel;
    std::string_view RepeatLabel;
    std::string_view RegisterButton;
    std::string_view RegisterHint;
    std::string_view Registered;
    std::string_view NameInvalid;
    std::string_view NameTaken;
    std::string_view PasswordInvalid;
    std::string_view PasswordsDiffer;
    std::string_view TooManyTries;
    std::string_view TryLater;
    // Cashier.
    std::string_view LoginButton;
    std::string_view LoginHint;
    std::string_view LoginRefused;
    std::string_view SessionEnded;
    std::string_view LogoutButton;
    std::string_view BalanceLabel;
    std::string_view HistoryTitle;
    std::string_view HistoryEmpty;
    std::string_view TimeColumn;
    std::string_view GameColumn;
    std::string_view StakeColumn;
    std::string_view WinColumn;
    std::string_view BalanceColumn;
    std::string_view TimeZoneNote;
    std::string_view NotFound;
    std::string_view PasswordHelpTitle;
    std::string_view PasswordHelpBody;
};

const WebTexts& TextsOf(WebLanguage language);

// The name a ledger row's game goes by on the cashier page: its reason's game word ("blackjack bet" is
// blackjack), the opening balance, or the reason itself when no game claims it.
std::string_view LedgerGameName(WebLanguage language, std::string_view reason);

} // namespace korvella
