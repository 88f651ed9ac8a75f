// English and Russian texts of the casino site.
#include "server/web/WebTexts.h"

#include <array>
#include <utility>

namespace korvella
{

namespace
{

// The English texts, which TextsOf returns for every language but Russian, so any unknown language
// code ends up here. The designated initializers must follow the member order declared in
// WebTexts, and a member left out would be an empty string_view. The limits in the prose are plain
// text and are not read from any constant. "Fifty entries" matches WebSite::kLedgerRows, and the
// name and password ranges must match what registration enforces, so a change to either side has
// to be copied here and in kRussian by hand.
const WebTexts kEnglish {
    .SiteName = "Korvella Casino",
    .NewsTitle = "News",
    .FaqTitle = "Rules and payouts",
    .RegisterTitle = "Registration",
    .CashierTitle = "Cashier",
    .NewsHeadline = "Six tables are open",
    .NewsBody = "Blackjack, Caribbean stud poker, casino war, video poker, roulette and the three-reel slot "
                "machine are open around the clock. Every card and every number is drawn on our server by a "
                "cryptographic random source, and every stake and win is booked in your account's ledger at "
                "once: the Cashier page shows your last fifty entries.\n"
                "New here? Open the Cashier page before you log in and register an account: it starts with "
                "1000.00 to play with. Not logged in, every game plays a demo on a local balance.",
    .NameLabel = "Name",
    .PasswordLabel = "Password",
    .RepeatLabel = "Repeat password",
    .RegisterButton = "Register",
    .RegisterHint = "Choose a name of 1 to 64 characters (letters, digits, spaces inside, no \":\") and a "
                    "password of 8 to 64 characters. Then log in from the game's Login page.",
    .Registered = "Your account is ready. Log in from the game's Login page with this name and password.",
    .NameInvalid = "This name cannot be used: 1 to 64 characters you can type in the game, no \":\", no "
                   "spaces at either end.",
    .NameTaken = "This name is taken. Please choose another one.",
    .PasswordInvalid = "The password must be 8 to 64 characters you can type in the game.",
    .PasswordsDiffer = "The two passwords differ.",
    .TooManyTries = "Too many attempts. Please wait a minute and try again.",
    .TryLater = "The cashier is busy. Please try again in a moment.",
    .LoginButton = "Log in",
    .LoginHint = "Log in to see your balance and your latest plays.",
    .LoginRefused = "Wrong name or password.",
    .SessionEnded = "Your cashier session has ended. Please log in again.",
    .LogoutButton = "Log out",
    .BalanceLabel = "Balance",
    .HistoryTitle = "Latest entries",
    .HistoryEmpty = "No entries yet.",
    .TimeColumn = "Time",
    .GameColumn = "Game",
    .StakeColumn = "Stake",
    .WinColumn = "Win",
    .BalanceColumn = "Balance after",
    .TimeZoneNote = "Times are UTC.",
    .NotFound = "There is no such page.",
    .PasswordHelpTitle = "Forgotten password",
    .PasswordHelpBody
    = "We keep no password anywhere, only a one-way hash of it, so nobody can look it up or "
      "send it to you. Ask the casino's operator to set a new one for your account, or "
      "register a new account from the Cashier page.",
};

// The Russian texts fill the same members as kEnglish. TextsOf picks this table only when
// WebLanguageFromCode was given exactly "ru".
const WebTexts kRussian {
    .SiteName = "Казино Korvella",
    .NewsTitle = "Новости",
    .FaqTitle = "Правила и выплаты",
    .RegisterTitle = "Регистрация",
    .CashierTitle = "Касса",
    .NewsHeadline = "Открыты шесть столов",
    .NewsBody = "Блэкджек, карибский покер, казино-война, видеопокер, рулетка и трёхбарабанный игровой "
                "автомат работают круглые сутки. Каждую карту и каждое число выбирает наш сервер "
                "криптографическим генератором случайных чисел, а каждая ставка и каждый выигрыш сразу "
                "записываются в журнал вашего счёта: на странице «Касса» видны последние пятьдесят записей.\n"
                "Впервые у нас? Откройте «Кассу» до входа и зарегистрируйтесь: на новом счёте 1000.00 для "
                "игры. Без входа каждая игра идёт в демо-режиме на местном балансе.",
    .NameLabel = "Имя",
    .PasswordLabel = "Пароль",
    .RepeatLabel = "Пароль ещё раз",
    .RegisterButton = "Зарегистрироваться",
    .RegisterHint = "Имя — от 1 до 64 символов (буквы, цифры, пробелы внутри, без «:»), пароль — от 8 до 64 "
                    "символов. Затем войдите на странице «Вход» в игре.",
    .Registered = "Счёт открыт. Войдите с этим именем и паролем на странице «Вход» в игре.",
    .NameInvalid = "Такое имя нельзя использовать: от 1 до 64 символов, которые можно набрать в игре, без "
                   "«:» и без пробелов по краям.",
    .NameTaken = "Это имя уже занято. Выберите другое.",
    .PasswordInvalid = "Пароль — от 8 до 64 символов, которые можно набрать в игре.",
    .PasswordsDiffer = "Пароли не совпадают.",
    .TooManyTries = "Слишком много попыток. Подождите минуту и попробуйте снова.",
    .TryLater = "Касса занята. Попробуйте ещё раз через мгновение.",
    .LoginButton = "Войти",
    .LoginHint = "Войдите, чтобы увидеть баланс и последние игры.",
    .LoginRefused = "Неверное имя или пароль.",
    .SessionEnded = "Сеанс кассы закончился. Войдите снова.",
    .LogoutButton = "Выйти",
    .BalanceLabel = "Баланс",
    .HistoryTitle = "Последние записи",
    .HistoryEmpty = "Записей пока нет.",
    .TimeColumn = "Время",
    .GameColumn = "Игра",
    .StakeColumn = "Ставка",
    .WinColumn = "Выигрыш",
    .BalanceColumn = "Баланс после",
    .TimeZoneNote = "Время указано по UTC.",
    .NotFound = "Такой страницы нет.",
    .PasswordHelpTitle = "Забыли пароль",
    .PasswordHelpBody = "Мы нигде не храним пароль — только его необратимый хеш, поэтому никто не может его "
                        "посмотреть или прислать вам. Попросите оператора казино задать новый пароль для "
                        "вашего счёта или зарегистрируйте новый счёт на странице «Касса».",
};

// Maps the first word of a ledger reason to the game's name in each language, so the cashier page
// can show a readable game column.
struct GameName {
    // Compared exactly and case-sensitively with the text before the first space of a reason, so
    // "Blackjack bet" matches no entry.
    std::string_view ReasonWord;
    std::string_view English;
    std::string_view Russian;
};

// The first word of the reasons the games book their money under.
constexpr std::array kGameNames {
    GameName {"opening", "Opening balance", "Начальный баланс"},
    GameName {"blackjack", "Blackjack", "Блэкджек"},
    GameName {"caribbean", "Caribbean poker", "Карибский покер"},
    GameName {"war", "Casino war", "Казино-война"},
    GameName {"video", "Video poker", "Видеопокер"},
    GameName {"roulette", "Roulette", "Рулетка"},
    GameName {"slot", "Slot machine", "Игровой автомат"},
};

} // namespace

// The match is exact and case-sensitive: "RU", "ru-RU" and an empty code all give English.
WebLanguage WebLanguageFromCode(std::string_view code)
{
    return code == "ru" ? WebLanguage::Russian : WebLanguage::English;
}

// Turns a language back into its code. For both languages, WebLanguageFromCode(WebLanguageCode(x))
// gives x again.
std::string_view WebLanguageCode(WebLanguage language)
{
    return language == WebLanguage::Russian ? "ru" : "en";
}

// Returns a reference to a table with static storage. Its string_views point at string literals
// and stay valid for the whole program.
const WebTexts& TextsOf(WebLanguage language)
{
    return language == WebLanguage::Russian ? kRussian : kEnglish;
}

// Examples: the reason "blackjack bet" gives the word "blackjack" and returns "Blackjack" or
// "Блэкджек". The reason "slot" has no space and still matches. An empty reason matches nothing
// and comes back empty.
std::string_view LedgerGameName(WebLanguage language, std::string_view reason)
{
    // When there is no space, find returns npos and substr(0, npos) keeps the whole reason as the
    // word.
    const std::string_view word = reason.substr(0, reason.find(' '));
    // A linear scan over the seven entries in which the first match wins, so a duplicate
    // ReasonWord further down would never be reached.
    for (const auto& game : kGameNames)
        if (game.ReasonWord == word)
            return language == WebLanguage::Russian ? game.Russian : game.English;
    // This returns the caller's own view, not a table name. The result is then valid only while
    // the caller's reason string lives.
    return reason;
}

} // namespace korvella
