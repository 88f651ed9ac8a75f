// The rules page: each game's rules in words, and pay tables taken from the rules libraries themselves, so
// what the page promises is what the tables pay.
#include "server/web/RulesPage.h"

#include "games/cards/blackjack/BlackjackRules.h"
#include "games/cards/caribbean/CaribbeanRules.h"
#include "games/cards/war/WarRules.h"
#include "games/machines/roulette/RouletteRules.h"
#include "games/machines/slot/SlotRules.h"
#include "games/machines/vpoker/VpokerRules.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace korvella
{

namespace
{

// One row of a two-column pay table, with both cells already in the page's language.
struct PayRow {
    std::string Hand;
    std::string Pays;
};

// Russian gets the Russian text; every other language gets the English one.
std::string_view Pick(WebLanguage language, std::string_view english, std::string_view russian)
{
    return language == WebLanguage::Russian ? russian : english;
}

// One paragraph per line of `rules`.
std::string Paragraphs(std::string_view rules)
{
    // Each line becomes one paragraph element, so "a\nb" gives two paragraphs. A trailing newline
    // adds no empty paragraph, but two newlines in a row produce an empty one.
    std::string html;
    std::string_view rest = rules;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        html += "<p>" + std::string(rest.substr(0, end)) + "</p>";
        // When no newline is left, the whole rest has just been used as the last paragraph and the
        // loop ends.
        rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
    }
    return html;
}

using TableRow = std::vector<std::string>;

// The headings become one row of header cells and each row a row of data cells, cell for cell.
// Rows are not checked to have as many cells as the headings.
std::string Table(const TableRow& headings, const std::vector<TableRow>& rows)
{
    const auto cells = [](std::string_view tag, const TableRow& row) {
        std::string html = "<tr>";
        for (const std::string& cell : row)
            html += "<" + std::string(tag) + ">" + cell + "</" + std::string(tag) + ">";
        return html + "</tr>";
    };
    std::string html = "<table class=\"pays\">" + cells("th", headings);
    for (const TableRow& row : rows)
        html += cells("td", row);
    return html + "</table>";
}

// Builds a title, the rules as paragraphs, then a two-column table from the pay rows. The slot
// section, which needs three tables, is built separately.
std::string Section(std::string_view title, std::string_view rules, std::string_view handHeading,
    std::string_view payHeading, const std::vector<PayRow>& pays)
{
    std::vector<TableRow> rows;
    for (const auto& row : pays)
        rows.push_back({row.Hand, row.Pays});
    return "<section><h2>" + std::string(title) + "</h2>" + Paragraphs(rules)
        + Table({std::string(handHeading), std::string(payHeading)}, rows) + "</section>";
}

// Shows a multiple against one unit of stake: 2 gives "2 : 1".
std::string ToOne(int multiple)
{
    return std::to_string(multiple) + " : 1";
}

std::string Blackjack(WebLanguage l)
{
    // The box limit comes from kMaxBoxBet, so that number follows the rules library; the rest of
    // the wording is fixed.
    const std::string rules = std::string(Pick(l, "Up to three boxes, each bet 1 to ",
                                  "До трёх боксов, ставка на каждый от 1 до "))
        + std::to_string(kMaxBoxBet)
        + std::string(Pick(l,
            ". The dealer draws to 16 and stands on every 17. Double on your first two cards, split a pair, "
            "insure against an ace for half the bet, or surrender the first two cards for half the bet "
            "back.\n"
            "A blackjack (an ace and a ten-value card as your first two, not after a split) pays 3 to 2, "
            "even against the dealer's blackjack. The dealer's blackjack beats every other hand.",
            ". Дилер добирает до 16 и останавливается на любых 17. Можно удвоить ставку на первых двух "
            "картах, "
            "разделить пару, застраховаться от туза за половину ставки или сдаться, вернув половину ставки.\n"
            "Блэкджек (туз и карта достоинством 10 первыми двумя картами, не после разделения) платит 3 к 2 "
            "— "
            "даже против блэкджека дилера. Блэкджек дилера бьёт любую другую руку."));
    // These pays are written out as text rather than read from the blackjack rules, so a payout
    // change there must be repeated here.
    return Section(Pick(l, "Blackjack", "Блэкджек"), rules, Pick(l, "Hand", "Рука"),
        Pick(l, "Pays", "Выплата"),
        {{std::string(Pick(l, "Blackjack", "Блэкджек")), "3 : 2"},
            {std::string(Pick(l, "Higher total than the dealer, or the dealer busts",
                 "Больше очков, чем у дилера, или перебор у дилера")),
                ToOne(1)},
            {std::string(Pick(l, "Equal totals", "Равные очки")),
                std::string(Pick(l, "bet returned", "ставка возвращается"))},
            {std::string(
                 Pick(l, "Insurance, when the dealer has blackjack", "Страховка при блэкджеке дилера")),
                ToOne(2)},
            {std::string(Pick(l, "Surrender", "Отказ")),
                std::string(Pick(l, "half the bet back", "половина ставки"))}});
}

std::string Caribbean(WebLanguage l)
{
    // Entry rank - 1 names the given rank, so the names run in the library's rank order, from ace
    // and king up to royal flush, with one name per rank up to kCaribbeanRoyalFlush.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, kCaribbeanRoyalFlush> kRanks {{
        {"Ace and king", "Туз и король"},
        {"One pair", "Пара"},
        {"Two pairs", "Две пары"},
        {"Three of a kind", "Тройка"},
        {"Straight", "Стрит"},
        {"Flush", "Флеш"},
        {"Full house", "Фулл-хаус"},
        {"Four of a kind", "Каре"},
        {"Straight flush", "Стрит-флеш"},
        {"Royal flush", "Роял-флеш"},
    }};
    std::vector<PayRow> pays;
    for (int rank = kCaribbeanAceKing; rank <= kCaribbeanRoyalFlush; ++rank) {
        const auto& [english, russian] = kRanks[static_cast<std::size_t>(rank - 1)];
        // Each call payout is the number CaribbeanMultiplier gives for the rank, so a multiplier
        // of m shows as "m : 1".
        pays.push_back({std::string(Pick(l, english, russian)), ToOne(CaribbeanMultiplier(rank))});
    }
    // The ante limit is kCaribbeanMaxAnte, while the exchange costs and the ante's 1 to 1 are
    // fixed words.
    const std::string rules = std::string(Pick(l, "Place an ante of 1 to ", "Поставьте анте от 1 до "))
        + std::to_string(kCaribbeanMaxAnte)
        + std::string(Pick(l,
            " and get five cards; one of the dealer's five is open. You may exchange cards twice: the first "
            "exchange costs the ante for each card, the second twice the ante for each card. Then fold (the "
            "ante is lost) or call with twice the ante.\n"
            "The dealer plays with ace and king or better. A dealer who does not play pays the ante 1 to 1 "
            "and returns the call. Against a playing dealer the better hand wins: your ante pays 1 to 1 and "
            "your call by the table below; equal hands return both bets.",
            " и получите пять карт; одна из пяти карт дилера открыта. Карты можно обменять дважды: первый "
            "обмен стоит анте за каждую карту, второй — два анте за каждую карту. Затем сбросьте карты (анте "
            "проиграно) или сделайте колл — две ставки анте.\n"
            "Дилер играет с тузом и королём или старше. Если дилер не играет, анте оплачивается 1 к 1, колл "
            "возвращается. Против играющего дилера побеждает старшая рука: анте платит 1 к 1, колл — по "
            "таблице; при равных руках обе ставки возвращаются."));
    return Section(Pick(l, "Caribbean stud poker", "Карибский покер"), rules,
        Pick(l, "Your hand", "Ваша рука"), Pick(l, "The call pays", "Колл платит"), pays);
}

std::string War(WebLanguage l)
{
    // The bet limit comes from kWarLargestBet, the same constant WarRecord uses to bound the bets
    // it reads from a stored box.
    const std::string rules
        = std::string(Pick(l, "Up to five boxes, each with a main bet and a tie bet of up to ",
              "До пяти боксов, на каждом основная ставка и ставка на ничью до "))
        + std::to_string(kWarLargestBet)
        + std::string(Pick(l,
            ". Each box and the dealer get one card; the higher rank wins, the ace is highest.\n"
            "On a tie you go to war or surrender. Going to war adds a bet equal to the main bet; the dealer "
            "burns three cards and deals one more card to each. Win or tie again and you get three times "
            "your main bet back; lose and both bets are lost. Surrendering returns half the main bet.",
            ". Каждый бокс и дилер получают по карте; побеждает старшая, туз — старший.\n"
            "При ничьей можно пойти на войну или сдаться. Война добавляет ставку, равную основной; дилер "
            "сжигает три карты и сдаёт ещё по одной. Победа или новая ничья возвращают тройную основную "
            "ставку, проигрыш забирает обе ставки. Сдавшись, вы получаете половину основной ставки."));
    // Only the tie row takes its number from the rules library, showing kTieBetMultiple as "N for
    // 1"; the other pays are fixed text.
    return Section(Pick(l, "Casino war", "Казино-война"), rules, Pick(l, "Result", "Итог"),
        Pick(l, "Pays", "Выплата"),
        {{std::string(Pick(l, "Your card is higher", "Ваша карта старше")), ToOne(1)},
            {std::string(Pick(l, "Tie bet on a tie", "Ставка на ничью при ничьей")),
                std::to_string(kTieBetMultiple) + std::string(Pick(l, " for 1", " за 1"))},
            {std::string(Pick(l, "War won or tied", "Война выиграна или ничья")),
                std::string(Pick(l, "3 × main bet returned", "3 × основная ставка"))},
            {std::string(Pick(l, "Surrender", "Отказ")),
                std::string(Pick(l, "half the main bet back", "половина основной ставки"))}});
}

std::string VideoPoker(WebLanguage l)
{
    // Indexed by rank, like HandNames and PayMultipliers. The empty first entry keeps each Russian
    // name at the same index as its English one.
    static constexpr std::array<std::string_view, kVpokerRanks> kRussianNames {"", "Туз и король",
        "Пара от валетов", "Две пары", "Тройка", "Стрит", "Флеш", "Фулл-хаус", "Каре", "Стрит-флеш",
        "Роял-флеш"};
    std::vector<PayRow> pays;
    // Ranks run from RoyalFlush down to HighPair, so the best hand heads the table and ranks below
    // HighPair are not listed.
    for (int rank = VpokerRank::RoyalFlush; rank >= VpokerRank::HighPair; --rank) {
        const auto index = static_cast<std::size_t>(rank);
        // Video poker pays are shown as a multiple of the bet rather than as "to 1".
        pays.push_back({std::string(Pick(l, HandNames[index], kRussianNames[index])),
            std::to_string(PayMultipliers[index]) + std::string(Pick(l, " × bet", " × ставка"))});
    }
    // The bet range 0.05 to 3.00 is written into the text and is not read from the rules library.
    const std::string rules = std::string(Pick(l,
        "Jacks or better. Choose a bet from 0.05 to 3.00 and deal five cards, hold the ones you want and "
        "draw once. A pair of jacks or better returns the bet; the table shows what each hand pays.\n"
        "After a win you may double it: the dealer shows a card and you pick one of four; a higher rank "
        "doubles the win, the same rank keeps it, a lower rank loses it.",
        "Валеты и старше. Выберите ставку от 0.05 до 3.00 и получите пять карт, оставьте нужные и "
        "обменяйте остальные один раз. Пара валетов или старше возвращает ставку; таблица показывает "
        "выплату каждой руки.\n"
        "Выигрыш можно удвоить: дилер открывает карту, вы выбираете одну из четырёх; старшая карта "
        "удваивает выигрыш, равная сохраняет, младшая — забирает."));
    return Section(Pick(l, "Video poker", "Видеопокер"), rules, Pick(l, "Hand", "Рука"),
        Pick(l, "Pays", "Выплата"), pays);
}

std::string Roulette(WebLanguage l)
{
    // The bet limit is kTableLimit. The "36 / n" here is only words, while the table below
    // computes its pays from kStraightUpReturn.
    const std::string rules = std::string(Pick(l, "Single-zero roulette, numbers 0 to 36. Each bet up to ",
                                  "Рулетка с одним зеро, числа от 0 до 36. Каждая ставка до "))
        + std::to_string(kTableLimit)
        + std::string(
            Pick(l, ". A winning bet covering n numbers returns 36 / n times its stake, the stake included.",
                ". Выигравшая ставка на n чисел возвращает 36 / n ставок, включая саму ставку."));
    // A pay is the return per bet minus the stake, kStraightUpReturn / covered - 1. With a return
    // of 36, a split shows 36 / 2 - 1 = 17 as "17 : 1" and an even-money bet 36 / 18 - 1 = 1.
    // Every covered count listed here divides 36 evenly.
    auto row = [&](std::string_view english, std::string_view russian, int covered) {
        return PayRow {std::string(Pick(l, english, russian)), ToOne(kStraightUpReturn / covered - 1)};
    };
    return Section(Pick(l, "Roulette", "Рулетка"), rules, Pick(l, "Bet", "Ставка"),
        Pick(l, "Pays", "Выплата"),
        {row("Straight up (1 number)", "Число (1 число)", 1), row("Split (2 numbers)", "Сплит (2 числа)", 2),
            row("Three or street (3 numbers)", "Трио или улица (3 числа)", 3),
            row("Corner (4 numbers)", "Каре (4 числа)", 4), row("Six line (6 numbers)", "Линия (6 чисел)", 6),
            row("Dozen or column (12 numbers)", "Дюжина или колонка (12 чисел)", 12),
            row("Red, black, odd, even, 1–18, 19–36", "Красное, чёрное, нечёт, чёт, 1–18, 19–36", 18)});
}

// The pictures on the reels, symbols 1..5.
constexpr std::array<std::pair<std::string_view, std::string_view>, kSlotSymbols> kSlotSymbolNames {{
    {"7", "7"},
    {"Bell", "Колокол"},
    {"BAR", "BAR"},
    {"Cherries", "Вишни"},
    {"Lemon", "Лимон"},
}};

// Rows of the slot's pay table folded for reading: neighbours that pay the same and differ on one reel
// only become one row listing that reel's symbols. Symbol 0 is "any" and is never folded.
struct FoldedPayRow {
    // For each reel, the symbols this row accepts: a single entry, except on the reel the row was
    // folded on.
    std::array<std::vector<int>, kSlotReels> Symbols;
    // The coins shared by every pay-table row folded into this one.
    int Coins = 0;
};

// A row joins the folded one only when it pays the same coins and differs on exactly one reel. For
// example, folded 7,7,Bell for 10 coins and row 7,7,BAR for 10 differ only on reel 3, giving
// 7,7,"Bell or BAR". A later 7,7,Cherries also folds, because a reel that already lists two
// symbols counts as the differing one. 7,Bell,Cherries differs on two reels and starts a new row.
bool FoldsInto(const FoldedPayRow& folded, const TPayRow& row)
{
    if (folded.Coins != row.Coins)
        return false;
    int differing = 0;
    for (std::size_t reel = 0; reel < kSlotReels; ++reel) {
        const std::vector<int>& symbols = folded.Symbols[reel];
        const int symbol = row.Symbols[reel];
        // A reel still holding just the row's own symbol matches; any other reel, a multi-symbol
        // list included, counts as a difference.
        if (symbols.size() == 1 && symbols.front() == symbol)
            continue;
        // A kBlank on either side never folds, which keeps "any" in rows of its own.
        if (symbol == kBlank || std::find(symbols.begin(), symbols.end(), kBlank) != symbols.end())
            return false;
        ++differing;
    }
    // Zero differences, which means a repeated row, also fails, so identical rows stay separate.
    return differing == 1;
}

// Only neighbouring rows fold, in SlotPayTable's order, so rows that pay the same but sit apart in
// the table stay separate.
std::vector<FoldedPayRow> FoldedSlotPayTable()
{
    std::vector<FoldedPayRow> folded;
    for (const TPayRow& row : SlotPayTable) {
        if (!folded.empty() && FoldsInto(folded.back(), row)) {
            for (std::size_t reel = 0; reel < kSlotReels; ++reel) {
                std::vector<int>& symbols = folded.back().Symbols[reel];
                // Only the differing reel has a first symbol other than the row's, so only that
                // reel gains a symbol. A row repeating that reel's first symbol adds nothing.
                if (symbols.front() != row.Symbols[reel])
                    symbols.push_back(row.Symbols[reel]);
            }
            continue;
        }
        // A row that does not fold starts a new folded row with one symbol per reel.
        FoldedPayRow next;
        for (std::size_t reel = 0; reel < kSlotReels; ++reel)
            next.Symbols[reel] = {row.Symbols[reel]};
        next.Coins = row.Coins;
        folded.push_back(std::move(next));
    }
    return folded;
}

// "7", "7 or Bell", "7, Bell or BAR"; symbol 0 is any symbol.
std::string SymbolsText(WebLanguage l, const std::vector<int>& symbols)
{
    // Joins the names with commas and puts "or" before the last: {1, 2, 3} gives "7, Bell or BAR".
    std::string text;
    for (std::size_t n = 0; n < symbols.size(); ++n) {
        if (n > 0)
            text += n + 1 == symbols.size() ? std::string(Pick(l, " or ", " или ")) : ", ";
        const int symbol = symbols[n];
        const auto& [english, russian]
            = kSlotSymbolNames[static_cast<std::size_t>(symbol == kBlank ? 0 : symbol - 1)];
        text += symbol == kBlank ? std::string(Pick(l, "any", "любой"))
                                 : std::string(Pick(l, english, russian));
    }
    return text;
}

// Cents as "0.05".
std::string CentsText(int cents)
{
    // Writes whole units, then the remainder padded to two digits: 5 gives "0.05", 250 gives
    // "2.50", and 9624 hundredths give "96.24".
    return std::to_string(cents / 100) + (cents % 100 < 10 ? ".0" : ".") + std::to_string(cents % 100);
}

// An exact return as a percent rounded to hundredths: 20060530/20844057 is "96.24 %".
std::string PercentText(const TExactReturn& exact)
{
    // Adding Denominator before dividing by twice Denominator rounds Numerator × 10000 /
    // Denominator half up to whole hundredths; the example gives 9624.
    const std::uint64_t hundredths = (exact.Numerator * 20000 + exact.Denominator) / (2 * exact.Denominator);
    return CentsText(static_cast<int>(hundredths)) + " %";
}

std::string Slot(WebLanguage l, const TSlotReturns& returns)
{
    std::string coins;
    // The coin values are joined like SymbolsText, with "or" before the last one.
    for (std::size_t n = 0; n < CoinCents.size(); ++n)
        coins += (n == 0                             ? ""
                         : n + 1 == CoinCents.size() ? std::string(Pick(l, " or ", " или "))
                                                     : ", ")
            + CentsText(CoinCents[n]);
    // One line of three 7s is scored by EvaluateLines itself, so the amount quoted in the rules is
    // what the evaluator pays.
    const TLineSymbols sevens {1, 1, 1};
    const std::string sevensPay = std::to_string(EvaluateLines(std::span(&sevens, 1)).Coins);
    const std::string rules = std::string(Pick(l, "Three reels and up to ", "Три барабана и до "))
        + std::to_string(kMaxLines) + std::string(Pick(l, " lines, with a coin of ", " линий, монета "))
        + coins
        + std::string(Pick(l,
            " on each line: a spin costs the lines times the coin. Lines 1 to the number you play take part, "
            "each crossing one row of every reel as the table of lines shows.\n"
            "Every row of the pay table that at least one playing line matches pays its coins once, however "
            "many lines match it, and different rows add up: three 7s on a line pay ",
            " на каждую линию: вращение стоит число линий, умноженное на монету. Играют линии с первой по "
            "выбранную, каждая проходит по одному ряду каждого барабана, как показывает таблица линий.\n"
            "Каждая строка таблицы выплат, которой соответствует хотя бы одна играющая линия, платит свои "
            "монеты один раз, сколько бы линий ей ни соответствовало, а разные строки складываются: три 7 на "
            "линии платят "))
        + sevensPay
        + std::string(Pick(l,
            " coins. \"Any\" stands for every symbol and the empty place between them.\n"
            "The server draws where the reels stop. Over many spins the machine pays back on average the "
            "share of the stakes the last table shows.",
            " монет. «Любой» означает любой символ и пустое место между символами.\n"
            "Где остановятся барабаны, выбирает сервер. За много вращений автомат в среднем возвращает долю "
            "ставок, указанную в последней таблице."));

    // The reel headings are shared: the pay table adds a pays column after them, and the line
    // table adds a line column before them.
    const TableRow reelHeadings {std::string(Pick(l, "Reel 1", "Барабан 1")),
        std::string(Pick(l, "Reel 2", "Барабан 2")), std::string(Pick(l, "Reel 3", "Барабан 3"))};
    TableRow payHeadings = reelHeadings;
    payHeadings.push_back(std::string(Pick(l, "Pays, coins", "Выплата, монет")));
    std::vector<TableRow> pays;
    for (const FoldedPayRow& row : FoldedSlotPayTable())
        pays.push_back({SymbolsText(l, row.Symbols[0]), SymbolsText(l, row.Symbols[1]),
            SymbolsText(l, row.Symbols[2]), std::to_string(row.Coins)});

    TableRow lineHeadings {std::string(Pick(l, "Line", "Линия"))};
    lineHeadings.insert(lineHeadings.end(), reelHeadings.begin(), reelHeadings.end());
    std::vector<TableRow> lines;
    for (int line = 1; line <= kMaxLines; ++line) {
        TableRow row {std::to_string(line)};
        // Takes each line's row on each reel from PayLines; any value other than Top or Centre
        // shows as bottom.
        for (const TReelRow reelRow : PayLines[static_cast<std::size_t>(line - 1)])
            row.push_back(std::string(reelRow == TReelRow::Top ? Pick(l, "top", "верхний")
                    : reelRow == TReelRow::Centre              ? Pick(l, "centre", "средний")
                                                               : Pick(l, "bottom", "нижний")));
        lines.push_back(std::move(row));
    }

    // Entry line - 1 of returns is shown for that many lines played. The caller supplies these
    // figures, and this page only formats them.
    std::vector<TableRow> paidBack;
    for (int line = 1; line <= kMaxLines; ++line)
        paidBack.push_back({std::to_string(line), PercentText(returns[static_cast<std::size_t>(line - 1)])});

    // The returns table comes last, matching the rules text that points the reader to the last
    // table.
    return "<section><h2>" + std::string(Pick(l, "Slot machine", "Игровой автомат")) + "</h2>"
        + Paragraphs(rules) + Table(payHeadings, pays) + Table(lineHeadings, lines)
        + Table({std::string(Pick(l, "Lines played", "Линий в игре")),
                    std::string(Pick(l, "Paid back on average", "Возвращается в среднем"))},
            paidBack)
        + "</section>";
}

} // namespace

// The sections follow in a fixed order, and only the slot section uses slotReturns.
std::string RulesSectionsHtml(WebLanguage language, const TSlotReturns& slotReturns)
{
    return Blackjack(language) + Caribbean(language) + War(language) + VideoPoker(language)
        + Roulette(language) + Slot(language, slotReturns);
}

} // namespace korvella
