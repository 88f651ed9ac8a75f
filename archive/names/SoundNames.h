// The names of every sound the screens and games play, as the sound list ("sounds\sound.ini")
// spells them, and the archive entries they are stored in.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korvella::SoundNames
{

// Numbers spoken; roulette calls the winning number, blackjack a hand's total.
inline std::string NumberVoice(int n)
{
    return "v_" + std::to_string(n);
}
inline constexpr std::string_view v_0
    = "v_0",
    v_1 = "v_1", v_2 = "v_2", v_3 = "v_3", v_4 = "v_4", v_5 = "v_5", v_6 = "v_6", v_7 = "v_7", v_8 = "v_8",
    v_9 = "v_9", v_10 = "v_10", v_11 = "v_11", v_12 = "v_12", v_13 = "v_13", v_14 = "v_14", v_15 = "v_15",
    v_16 = "v_16", v_17 = "v_17", v_18 = "v_18", v_19 = "v_19", v_20 = "v_20", v_21 = "v_21", v_22 = "v_22",
    v_23 = "v_23", v_24 = "v_24", v_25 = "v_25", v_26 = "v_26", v_27 = "v_27", v_28 = "v_28", v_29 = "v_29",
    v_30 = "v_30", v_31 = "v_31", v_32 = "v_32", v_33 = "v_33", v_34 = "v_34", v_35 = "v_35", v_36 = "v_36";

// Background music; a screen appends its digit: 0 title, 1 Caribbean poker, 2 roulette,
// 3 blackjack and war, 4 video poker, 5 slot machine.
inline constexpr std::string_view s_back = "s_back";
inline constexpr int kMusicLoops = 6;
inline std::string MusicLoop(int n)
{
    return std::string(s_back) + std::to_string(n);
}

// Announcements.
inline constexpr std::string_view v_black = "v_black", v_blackjack = "v_blackjack", v_bust = "v_bust",
                                  v_dealerwins = "v_dealerwins", v_double = "v_double",
                                  v_insurance = "v_insurance", v_nomorebets = "v_nomorebets",
                                  v_push = "v_push", v_red = "v_red", v_Split = "v_Split",
                                  v_youwin = "v_youwin", v_chet = "v_chet", v_nechet = "v_nechet",
                                  v_wellcome = "v_wellcome";

// Roulette ball (e_drop1 also in the slot machine and video poker).
inline constexpr std::string_view e_roll1 = "e_roll1", e_roll2 = "e_roll2", e_roll3 = "e_roll3",
                                  e_drop1 = "e_drop1", e_drop2 = "e_drop2", e_drop3 = "e_drop3";
// Slot machine.
inline constexpr std::string_view e_SlotCoin = "e_SlotCoin", e_SlotR1 = "e_SlotR1", e_SlotR2 = "e_SlotR2",
                                  e_slotDrop = "e_slotDrop", e_slotRoll = "e_slotRoll";
// Video poker.
inline constexpr std::string_view e_vpaccnt = "e_vpaccnt", e_vpcard = "e_vpcard", e_vplose = "e_vplose",
                                  e_vproll1 = "e_vproll1", e_vpup = "e_vpup", e_vpwin = "e_vpwin";
// Buttons (hover and press) and the card tables.
inline constexpr std::string_view e_B = "e_B", e_card = "e_card", e_cardBack = "e_cardBack",
                                  e_chip = "e_chip", e_chips = "e_chips";
// Title intro.
inline constexpr std::string_view e_tit1 = "e_tit1", e_tit2 = "e_tit2";

// Every constant above, in the order written.
inline constexpr std::array<std::string_view, 76> kAll
    = {v_0, v_1, v_2, v_3, v_4, v_5, v_6, v_7, v_8, v_9, v_10, v_11, v_12, v_13, v_14, v_15, v_16, v_17, v_18,
        v_19, v_20, v_21, v_22, v_23, v_24, v_25, v_26, v_27, v_28, v_29, v_30, v_31, v_32, v_33, v_34, v_35,
        v_36, s_back, v_black, v_blackjack, v_bust, v_dealerwins, v_double, v_insurance, v_nomorebets, v_push,
        v_red, v_Split, v_youwin, v_chet, v_nechet, v_wellcome, e_roll1, e_roll2, e_roll3, e_drop1, e_drop2,
        e_drop3, e_SlotCoin, e_SlotR1, e_SlotR2, e_slotDrop, e_slotRoll, e_vpaccnt, e_vpcard, e_vplose,
        e_vproll1, e_vpup, e_vpwin, e_B, e_card, e_cardBack, e_chip, e_chips, e_tit1, e_tit2};

} // namespace korvella::SoundNames

namespace korvella
{

// The sound list: one "name=file" line per sound.
inline constexpr std::string_view kSoundListEntry = "sounds\\sound.ini";

// Voices ("v_...") are spoken in each interface language; effects and music are the same in both.
inline bool IsVoiceSound(std::string_view name)
{
    return name.starts_with('v');
}

// The file the generator stores sound `name` in.
inline std::string SoundFileName(std::string_view name)
{
    return std::string(name) + ".ogg";
}

// The entry of the sound `name` whose file the list gives as `file`: "sounds\" + ("en\" or "ru\"
// for a voice) + file.
inline std::string SoundEntryName(std::string_view name, std::string_view file, bool english)
{
    std::string entry = "sounds\\";
    if (IsVoiceSound(name))
        entry += english ? "en\\" : "ru\\";
    return entry + std::string(file);
}

} // namespace korvella
