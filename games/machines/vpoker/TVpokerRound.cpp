// The server's video poker hand, step by step, and its stored form.
#include "games/machines/vpoker/TVpokerRound.h"

#include "games/common/WireAmount.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace korvella
{

namespace
{

// A stored record's first word must be this tag, or Load rejects the whole record.
constexpr std::string_view kRecordTag = "vp1";

// Exactly `out.size()` faces from their codes.
bool ReadCodes(std::string_view text, std::span<TCardValue> out)
{
    // Two characters per card: any other length, an empty text for one card included, fails before
    // any code is read.
    if (text.size() != 2 * out.size())
        return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Read as the list of a reply: the code must name a face.
        const auto card = ReadVpokerCard("H(" + std::string(text.substr(2 * i, 2)), 1);
        if (!card)
            return false;
        out[i] = *card;
    }
    return true;
}

std::optional<int> Number(std::string_view text, int low, int high)
{
    int value = 0;
    // The whole text must be consumed. An empty text, trailing characters or a value outside
    // low..high gives nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// "key=value" fields after the tag; nothing when a field repeats or the tag is wrong.
std::optional<std::map<std::string_view, std::string_view>> Fields(std::string_view text)
{
    // The keys and values are views into text, so the map is only usable while the caller's text
    // lives.
    std::map<std::string_view, std::string_view> fields;
    bool tagged = false;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        // Splitting on each single space means a double space yields an empty word. That word has
        // no '=' and fails the record. A trailing space just ends the loop.
        text = space == std::string_view::npos ? std::string_view {} : text.substr(space + 1);
        if (!tagged) {
            if (word != kRecordTag)
                return std::nullopt;
            tagged = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        // emplace does not replace an existing key, so a repeated key rejects the record instead
        // of overwriting it.
        if (equals == std::string_view::npos
            || !fields.emplace(word.substr(0, equals), word.substr(equals + 1)).second)
            return std::nullopt;
    }
    // An empty text never sees the tag.
    if (!tagged)
        return std::nullopt;
    return fields;
}

} // namespace

std::optional<TVpokerHand> TVpokerRound::Deal(int betIndex, const TVpokerDeck& shuffled)
{
    // A deal only starts from Idle, with betIndex 1..kBetSteps; otherwise the round is left
    // untouched.
    if (stage_ != TVpokerStage::Idle || betIndex < 1 || betIndex > kBetSteps)
        return std::nullopt;
    deck_ = shuffled;
    position_ = 0;
    betIndex_ = betIndex;
    win_ = 0;
    for (TCardValue& card : cards_)
        card = NextCard();
    stage_ = TVpokerStage::Dealt;
    return cards_;
}

std::optional<std::vector<TCardValue>> TVpokerRound::Draw(const TVpokerHolds& holds)
{
    if (stage_ != TVpokerStage::Dealt)
        return std::nullopt;
    // Replacements come in hand order of the unheld cards. Holding all five returns an empty list
    // and draws nothing.
    std::vector<TCardValue> replacements;
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        if (holds[i])
            continue;
        cards_[i] = NextCard();
        replacements.push_back(cards_[i]);
    }
    win_ = WinOf(BetAmount(betIndex_), EvaluateHand(cards_));
    // A hand that wins nothing ends the round at Idle. A win waits for Take or StartDouble.
    stage_ = win_ > 0 ? TVpokerStage::WinWaiting : TVpokerStage::Idle;
    return replacements;
}

std::optional<TCardValue> TVpokerRound::StartDouble(const TVpokerDeck& shuffled)
{
    if (stage_ != TVpokerStage::WinWaiting)
        return std::nullopt;
    deck_ = shuffled;
    position_ = 0;
    // Only cards_[0] is set. Save stores just this one card while the double waits.
    cards_ = {};
    cards_[0] = NextCard();
    stage_ = TVpokerStage::DoubleWaiting;
    return cards_[0];
}

std::optional<std::array<TCardValue, 4>> TVpokerRound::Pick(int position)
{
    // Position 1 holds the first card, so the pick is one of cards 2..kVpokerCards.
    if (stage_ != TVpokerStage::DoubleWaiting || position < 2 || position > kVpokerCards)
        return std::nullopt;
    std::array<TCardValue, 4> shown {};
    // All four cards are drawn whatever the pick, so the reply can show every one.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i] = NextCard();
        cards_[i + 1] = shown[i];
    }
    // A lost double leaves 0 and ends the round at Idle. A kept win waits again, so it can be
    // taken or doubled once more.
    win_ = WinAfterDouble(win_, CompareDouble(cards_[0], cards_[static_cast<std::size_t>(position - 1)]));
    stage_ = win_ > 0 ? TVpokerStage::WinWaiting : TVpokerStage::Idle;
    return shown;
}

std::optional<Amount> TVpokerRound::Take()
{
    if (stage_ != TVpokerStage::WinWaiting)
        return std::nullopt;
    const Amount win = win_;
    *this = TVpokerRound {};
    return win;
}

TVpokerResume TVpokerRound::Resume() const
{
    TVpokerResume resume;
    resume.BetIndex = betIndex_;
    resume.Cards = cards_;
    resume.Win = win_;
    // HasWin is false only in Dealt: Idle also reports Kind Dealt, but with HasWin true.
    resume.HasWin = stage_ != TVpokerStage::Dealt;
    switch (stage_) {
    case TVpokerStage::Idle:
    case TVpokerStage::Dealt:
        resume.Kind = TVpokerResumeKind::Dealt;
        break;
    case TVpokerStage::WinWaiting:
        resume.Kind = TVpokerResumeKind::WinWaiting;
        break;
    case TVpokerStage::DoubleWaiting:
        resume.Kind = TVpokerResumeKind::DoubleWaiting;
        break;
    }
    return resume;
}

std::string TVpokerRound::Save() const
{
    // There is nothing to store between rounds. Load reads back only stage numbers 1..3.
    if (stage_ == TVpokerStage::Idle)
        return {};
    const int shownCards = stage_ == TVpokerStage::DoubleWaiting ? 1 : kVpokerCards;
    // The record has the form "vp1 stage=… bet=… win=… cards=… deck=<position>:<codes>", with
    // cards in code pairs.
    return std::string(kRecordTag) + " stage=" + std::to_string(static_cast<int>(stage_))
        + " bet=" + std::to_string(betIndex_) + " win=" + FormatAmountText(win_) + " cards="
        + VpokerCardCodes(std::span<const TCardValue>(cards_).first(static_cast<std::size_t>(shownCards)))
        + " deck=" + std::to_string(position_) + ":" + VpokerCardCodes(deck_);
}

std::optional<TVpokerRound> TVpokerRound::Load(std::string_view text)
{
    const auto fields = Fields(text);
    // Exactly five distinct fields: an extra or unknown key makes six and rejects the record.
    if (!fields || fields->size() != 5)
        return std::nullopt;
    auto field = [&fields](std::string_view key) {
        const auto found = fields->find(key);
        return found == fields->end() ? std::optional<std::string_view> {} : found->second;
    };
    const auto stage = field("stage");
    const auto bet = field("bet");
    const auto win = field("win");
    const auto cards = field("cards");
    const auto deck = field("deck");
    if (!stage || !bet || !win || !cards || !deck)
        return std::nullopt;

    TVpokerRound round;
    const auto stageNumber = Number(*stage, 1, 3);
    const auto betIndex = Number(*bet, 1, kBetSteps);
    const auto winAmount = ParseAmountText(*win);
    // A negative win is refused as well as an unreadable one.
    if (!stageNumber || !betIndex || !winAmount || *winAmount < 0)
        return std::nullopt;
    round.stage_ = static_cast<TVpokerStage>(*stageNumber);
    round.betIndex_ = *betIndex;
    round.win_ = *winAmount;
    const bool dealt = round.stage_ == TVpokerStage::Dealt;
    // A dealt hand has no win yet; a waiting win or a double-up always stakes one.
    if (dealt != (round.win_ == 0))
        return std::nullopt;

    const std::size_t shownCards = round.stage_ == TVpokerStage::DoubleWaiting ? 1 : kVpokerCards;
    // In DoubleWaiting only one card is read, and cards_[1..] keep their defaults.
    if (!ReadCodes(*cards, std::span<TCardValue>(round.cards_).first(shownCards)))
        return std::nullopt;
    const std::size_t colon = deck->find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto position = Number(deck->substr(0, colon), 0, kVpokerDeckSize);
    // The deck text must hold codes for the whole deck, twice its size in characters. position may
    // be 0..kVpokerDeckSize.
    if (!position || !ReadCodes(deck->substr(colon + 1), round.deck_))
        return std::nullopt;
    round.position_ = *position;
    // The steps still to come must find their cards: the draw up to five, the pick four.
    const int needed = dealt ? kVpokerCards : (round.stage_ == TVpokerStage::DoubleWaiting ? 4 : 0);
    // A WinWaiting round needs no cards here, since StartDouble brings its own shuffled deck.
    if (round.position_ + needed > kVpokerDeckSize)
        return std::nullopt;
    return round;
}

} // namespace korvella
