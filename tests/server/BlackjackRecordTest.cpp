// The stored blackjack record: records read back exactly or not at all, in the current and the older form.
#include "server/BlackjackRecord.h"

#include "games/common/CardList.h"
#include "server/AccountStore.h"
#include "server/RecordFields.h"
#include "tests/server/OldBlackjackRecord.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace korvella
{
namespace
{

// What OldFormRoundInPlay() holds, dealt by the round machine from the same stacked shoe.
BlackjackRecord DealtFromStackedShoe()
{
    // Load gets a full shoe's worth of codes: after the fixed prefix, the loop adds one
    // two-character code per remaining card, from index 5 up to kShoeSize.
    std::string codes = "0:T1919273K1";
    for (int card = 5; card < kShoeSize; ++card)
        codes += "21";
    BlackjackRecord record;
    record.Shoe = *TShoe::Load(codes);
    // Next takes a random source, and a fixed seed keeps this helper's deal the same on every
    // call.
    TSeededRandom unused(1);
    // Every card comes through the lambda from record.Shoe, so the saved shoe position moves with
    // the deal. EXPECT_TRUE only records a failure here, because a helper that returns a value
    // cannot use ASSERT.
    EXPECT_TRUE(record.Round.Deal({10, 0, 0}, [&] { return record.Shoe.Next(unused); }));
    return record;
}

TEST(BlackjackRecord, KeepsARoundInPlayExactly)
{
    TSeededRandom random(11);
    BlackjackRecord record;
    TBlackjackRound& round = record.Round;
    ASSERT_TRUE(round.Deal({10, 0, 25}, [&] { return record.Shoe.Next(random); }));
    // Flags set after the deal must also come back through Save and Load, not only what dealing
    // produced.
    round.Hand(6).Insured = true;
    round.Hand(2).Doubled = true;
    const std::string text = record.Save();
    // The round's line, then the shoe one letter a card as the part the store keeps apart.
    EXPECT_EQ(text.rfind("bj2 ", 0), 0u);
    // Exactly one break splits the record into the round's line and the shoe part.
    ASSERT_EQ(std::count(text.begin(), text.end(), kRoundKeptPartBreak), 1);
    // Everything after the break counts kShoeSize characters, one letter per card.
    EXPECT_EQ(text.size() - text.find(kRoundKeptPartBreak) - 1, static_cast<std::size_t>(kShoeSize));

    const auto loaded = BlackjackRecord::Load(text);
    ASSERT_TRUE(loaded);
    // A loaded record saves to the same text, byte for byte, so a load followed by a save changes
    // nothing.
    EXPECT_EQ(loaded->Save(), text);
    EXPECT_EQ(loaded->Round.Step, round.Step);
    EXPECT_EQ(loaded->Round.CurrentHand, round.CurrentHand);
    EXPECT_EQ(loaded->Round.DealerCards[1], round.DealerCards[1]);
    EXPECT_EQ(loaded->Round.DealerCount, round.DealerCount);
    EXPECT_EQ(loaded->Round.Hand(6).Cards, round.Hand(6).Cards);
    EXPECT_TRUE(loaded->Round.Hand(6).Insured);
    EXPECT_TRUE(loaded->Round.Hand(2).Doubled);
    EXPECT_EQ(loaded->Shoe.Position(), 6);
    EXPECT_EQ(loaded->Shoe.Cards(), record.Shoe.Cards());
}

TEST(BlackjackRecord, ReadsTheOlderFormAndWritesTheCurrentOne)
{
    const BlackjackRecord dealt = DealtFromStackedShoe();
    const auto old = BlackjackRecord::Load(OldFormRoundInPlay());
    ASSERT_TRUE(old);
    // Converting the older form loses nothing: it saves the same text as a fresh deal from the
    // same shoe.
    EXPECT_EQ(old->Save(), dealt.Save());
    EXPECT_EQ(old->Round.Step, TRoundStep::PlayerTurn);
    EXPECT_EQ(old->Round.CurrentHand, 2);
    EXPECT_EQ(old->Shoe.Position(), 4);
    EXPECT_EQ(old->Shoe.Cards(), dealt.Shoe.Cards());
    EXPECT_EQ(old->Save().rfind("bj2 ", 0), 0u);
    // StepOf reads the step from the older form as well, without a full Load.
    EXPECT_EQ(BlackjackRecord::StepOf(OldFormRoundInPlay()), TRoundStep::PlayerTurn);
}

TEST(BlackjackRecord, RefusesDamagedRecords)
{
    TSeededRandom random(12);
    BlackjackRecord record;
    ASSERT_TRUE(record.Round.Deal({10, 0, 0}, [&] { return record.Shoe.Next(random); }));
    const std::string text = record.Save();
    const std::string old = OldFormRoundInPlay();
    // The copy is taken by value, and only the first occurrence of from is replaced. Each from
    // used below must occur in its text.
    const auto replaced = [](std::string copy, const std::string& from, const std::string& to) {
        copy.replace(copy.find(from), from.size(), to);
        return copy;
    };
    // The round's line is everything before the break, and the shoe letters start just past it.
    const std::string line = text.substr(0, text.find(kRoundKeptPartBreak));
    const std::string letters = text.substr(line.size() + 1);
    // Damage to the round's line: neither the record nor its step reads.
    for (const std::string& damaged : {std::string(), std::string("bj3") + text.substr(3),
             std::string("bj2") + old.substr(3), replaced(text, "step=", "step=9"),
             replaced(text, "cur=", "cur=x"), replaced(text, "ins=", "ins=7"), replaced(text, "dc=1", "dc=9"),
             replaced(text, "h2=10,", "h2=900,"), replaced(text, "h2=10,0000", "h2=10,0020"),
             replaced(text, " h4=", " h9="), replaced(text, "dealer=", "dealer=Z"),
             replaced(old, "step=", "step=9")}) {
        // Messages are cut to 60 characters so that a failure stays readable.
        EXPECT_FALSE(BlackjackRecord::Load(damaged)) << damaged.substr(0, 60);
        EXPECT_FALSE(BlackjackRecord::StepOf(damaged)) << damaged.substr(0, 60);
    }
    // Damage to the shoe: the record does not read.
    for (const std::string& damaged : {line, line + kRoundKeptPartBreak, replaced(text, " pos=", " pos=999"),
             replaced(text, " pos=", " at="), text.substr(0, text.size() - 1), text + "A",
             line + kRoundKeptPartBreak + std::string(letters.size(), '!'), old.substr(0, old.find(" shoe=")),
             old.substr(0, old.size() - 2)})
        EXPECT_FALSE(BlackjackRecord::Load(damaged)) << damaged.substr(0, 60);
}

TEST(BlackjackRecord, CardLettersNameEveryFaceOnce)
{
    // OrderedDecks(1) gives every face once. A set of the letters as large as the face list proves
    // that no two faces share a letter.
    const auto faces = OrderedDecks(1);
    std::string letters;
    AppendCardLetters(letters, faces);
    ASSERT_EQ(letters.size(), faces.size());
    EXPECT_EQ(std::set<char>(letters.begin(), letters.end()).size(), faces.size());
    EXPECT_EQ(CardsFromLetters(letters), faces);
    std::string none;
    // kNoCard and kCardBack are no faces, so they add nothing.
    AppendCardLetters(none, std::vector<TCardValue> {kNoCard, kCardBack});
    EXPECT_EQ(none, "");
    for (const char* bad : {"A1", "AB ", "[", "{", "!ABCDEFGHIJKLMNOPQRSTUVWXYZ"})
        EXPECT_FALSE(CardsFromLetters(bad)) << bad;
    // Letters go after what the text holds, and values that are no face leave no gap.
    std::string text = "pos=3\n";
    // Worked case: with faces[0], kNoCard, faces[51] and kCardBack, only letters[0] and
    // letters[51] are appended after "pos=3\n".
    AppendCardLetters(text, std::vector<TCardValue> {faces[0], kNoCard, faces[51], kCardBack});
    EXPECT_EQ(text, "pos=3\n" + letters.substr(0, 1) + letters.substr(51, 1));
}

TEST(RecordFields, FindsEveryFieldInAnyOrderAndKeepsARepeatedKeysFirstValue)
{
    // Six tokens give a count of 5, since the repeated bb counts once. A bare "flag" and "c=" both
    // read as an empty value.
    const RecordFields fields("a=1 bb=2 flag c= bb=3 d=4");
    EXPECT_EQ(fields.Count(), 5u);
    // In the written order, backwards, and after a miss: every look-up finds its own field.
    const std::vector<std::pair<std::string_view, std::optional<std::string_view>>> lookUps {{"a", "1"},
        {"bb", "2"}, {"flag", ""}, {"c", ""}, {"d", "4"}, {"d", "4"}, {"c", ""}, {"flag", ""}, {"bb", "2"},
        {"a", "1"}, {"b", std::nullopt}, {"a", "1"}, {"", std::nullopt}, {"e", std::nullopt}, {"d", "4"}};
    // A lookup of "b" misses although "bb" exists, so keys match whole and never by prefix. An
    // empty key misses too.
    for (const auto& [key, value] : lookUps)
        EXPECT_EQ(fields.Field(key), value) << key;
    // Empty text holds no fields.
    EXPECT_FALSE(RecordFields("").Field("a"));
}

} // namespace
} // namespace korvella
