// The slot machine's part of the rules page read back as a player reads it: the pay table, the lines and what
// the machine pays back must be the machine's own, in both languages, for whatever return the server plays.
#include "server/web/RulesPage.h"

#include "games/machines/slot/SlotRules.h"
#include "server/SlotReels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace korvella
{
namespace
{

using Cells = std::vector<std::string>;
using Rows = std::vector<Cells>;

// The slot's section of the page: from its heading to the end of its section.
std::string SlotSection(const std::string& html, std::string_view heading)
{
    const auto start = html.find("<h2>" + std::string(heading) + "</h2>");
    if (start == std::string::npos)
        return {};
    return html.substr(start, html.find("</section>", start) - start);
}

// Every table of a piece of HTML as rows of cell texts, headings included.
std::vector<Rows> TablesOf(const std::string& html)
{
    std::vector<Rows> tables;
    for (auto table = html.find("<table"); table != std::string::npos;
         table = html.find("<table", table + 1)) {
        const std::string body = html.substr(table, html.find("</table>", table) - table);
        Rows rows;
        for (auto row = body.find("<tr>"); row != std::string::npos; row = body.find("<tr>", row + 1)) {
            const std::string line = body.substr(row, body.find("</tr>", row) - row);
            Cells cells;
            for (auto cell = line.find("<t"); cell != std::string::npos; cell = line.find("<t", cell + 1)) {
                if (line.compare(cell, 4, "<td>") != 0 && line.compare(cell, 4, "<th>") != 0)
                    continue;
                const auto text = cell + 4;
                cells.push_back(line.substr(text, line.find("</t", text) - text));
            }
            rows.push_back(cells);
        }
        tables.push_back(rows);
    }
    return tables;
}

// "7", "7 or Bell", "Bell, BAR or Lemon" back into their names.
std::vector<std::string> Names(std::string cell, std::string_view orWord)
{
    std::vector<std::string> names;
    const std::string last = " " + std::string(orWord) + " ";
    if (const auto at = cell.rfind(last); at != std::string::npos)
        cell.replace(at, last.size(), ", ");
    std::size_t from = 0;
    for (auto comma = cell.find(", "); comma != std::string::npos; comma = cell.find(", ", from)) {
        names.push_back(cell.substr(from, comma - from));
        from = comma + 2;
    }
    names.push_back(cell.substr(from));
    return names;
}

struct Language {
    WebLanguage Code;
    std::string_view Heading;
    std::string_view OrWord;
    std::map<std::string, int> Symbols; // name on the page -> symbol, 0 for "any"
    std::map<std::string, TReelRow> ReelRows;
};

const std::vector<Language>& Languages()
{
    static const std::vector<Language> languages {
        {WebLanguage::English, "Slot machine", "or",
            {{"any", 0}, {"7", 1}, {"Bell", 2}, {"BAR", 3}, {"Cherries", 4}, {"Lemon", 5}},
            {{"top", TReelRow::Top}, {"centre", TReelRow::Centre}, {"bottom", TReelRow::Bottom}}},
        {WebLanguage::Russian, "Игровой автомат", "или",
            {{"любой", 0}, {"7", 1}, {"Колокол", 2}, {"BAR", 3}, {"Вишни", 4}, {"Лимон", 5}},
            {{"верхний", TReelRow::Top}, {"средний", TReelRow::Centre}, {"нижний", TReelRow::Bottom}}},
    };
    return languages;
}

using PayEntry = std::tuple<int, int, int, int>; // three symbols and the coins

std::vector<PayEntry> MachineTable()
{
    std::vector<PayEntry> rows;
    for (const TPayRow& row : SlotPayTable)
        rows.emplace_back(row.Symbols[0], row.Symbols[1], row.Symbols[2], row.Coins);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A percent rounded to hundredths, worked out here from the exact fraction.
std::string Percent(const TExactReturn& exact)
{
    const long double value = std::round(10000.0L * exact.Numerator / exact.Denominator);
    char text[32];
    std::snprintf(text, sizeof text, "%.2Lf %%", value / 100);
    return text;
}

TEST(RulesPageTest, SlotPayTableIsTheMachinesRowForRow)
{
    const TSlotReturns returns = SlotReturns(ChooseSlotWeights(kDefaultSlotReturn));
    for (const Language& language : Languages()) {
        const auto tables
            = TablesOf(SlotSection(RulesSectionsHtml(language.Code, returns), language.Heading));
        ASSERT_EQ(tables.size(), 3u) << language.Heading;
        const Rows& pays = tables[0];
        ASSERT_EQ(pays.front().size(), 4u);
        // Each page row, opened out into every combination it lists, gives back the machine's rows.
        std::vector<PayEntry> shown;
        for (std::size_t r = 1; r < pays.size(); ++r) {
            const Cells& row = pays[r];
            ASSERT_EQ(row.size(), 4u);
            std::vector<std::vector<int>> reels;
            for (int reel = 0; reel < kSlotReels; ++reel) {
                std::vector<int> symbols;
                for (const std::string& name : Names(row[static_cast<std::size_t>(reel)], language.OrWord)) {
                    const auto symbol = language.Symbols.find(name);
                    ASSERT_NE(symbol, language.Symbols.end()) << "\"" << name << "\"";
                    symbols.push_back(symbol->second);
                }
                reels.push_back(symbols);
            }
            for (const int first : reels[0])
                for (const int second : reels[1])
                    for (const int third : reels[2])
                        shown.emplace_back(first, second, third, std::stoi(row[3]));
        }
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, MachineTable()) << language.Heading;
        // Folded for reading: fewer rows than the machine's 65.
        EXPECT_LT(pays.size() - 1, SlotPayTable.size());
    }
}

TEST(RulesPageTest, SlotLinesAndCoinsAreTheMachines)
{
    const TSlotReturns returns = SlotReturns(ChooseSlotWeights(kDefaultSlotReturn));
    for (const Language& language : Languages()) {
        const std::string section = SlotSection(RulesSectionsHtml(language.Code, returns), language.Heading);
        const auto tables = TablesOf(section);
        ASSERT_EQ(tables.size(), 3u);
        const Rows& lines = tables[1];
        ASSERT_EQ(lines.size(), 1u + kMaxLines);
        for (int line = 1; line <= kMaxLines; ++line) {
            const Cells& row = lines[static_cast<std::size_t>(line)];
            ASSERT_EQ(row.size(), 4u);
            EXPECT_EQ(row[0], std::to_string(line));
            for (std::size_t reel = 0; reel < kSlotReels; ++reel)
                EXPECT_EQ(
                    language.ReelRows.at(row[reel + 1]), PayLines[static_cast<std::size_t>(line - 1)][reel])
                    << "line " << line;
        }
        for (const char* coin : {"0.05, ", "0.10, ", "0.20, ", "0.50 ", " 1.00 "})
            EXPECT_NE(section.find(coin), std::string::npos) << coin;
        // Three 7s on a line collect every row they match, counted here from the table itself.
        int sevens = 0;
        for (const TPayRow& row : SlotPayTable)
            if (RowMatches(row, {1, 1, 1}))
                sevens += row.Coins;
        EXPECT_EQ(sevens, 1060);
        EXPECT_NE(section.find(" " + std::to_string(sevens) + " "), std::string::npos);
    }
}

// The figures follow the server's setting: another target shows other returns, each that of its reels.
TEST(RulesPageTest, SlotReturnsAreThoseOfTheReelsTheServerPlays)
{
    std::vector<std::string> defaultShown;
    for (const int target : {kDefaultSlotReturn, 9000, kHighestSlotReturn}) {
        const TSlotReturns returns = SlotReturns(ChooseSlotWeights(target));
        for (const Language& language : Languages()) {
            const auto tables
                = TablesOf(SlotSection(RulesSectionsHtml(language.Code, returns), language.Heading));
            ASSERT_EQ(tables.size(), 3u);
            const Rows& paidBack = tables[2];
            ASSERT_EQ(paidBack.size(), 1u + kMaxLines);
            std::vector<std::string> shown;
            for (int lines = 1; lines <= kMaxLines; ++lines) {
                const Cells& row = paidBack[static_cast<std::size_t>(lines)];
                ASSERT_EQ(row.size(), 2u);
                EXPECT_EQ(row[0], std::to_string(lines));
                const TExactReturn& exact = returns[static_cast<std::size_t>(lines - 1)];
                EXPECT_EQ(row[1], Percent(exact)) << target << ", " << lines << " lines";
                EXPECT_NEAR(std::stod(row[1]), target / 100.0, kSlotReturnTolerance / 100.0);
                shown.push_back(row[1]);
            }
            if (target == kDefaultSlotReturn)
                defaultShown = shown;
            else
                EXPECT_NE(shown, defaultShown) << target;
        }
    }
}

} // namespace
} // namespace korvella
