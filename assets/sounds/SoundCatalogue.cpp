// The spoken texts and the sound list. The Russian lines are the words a Russian croupier uses at
// the table ("чёт"/"нечет" for even and odd, "ставок больше нет").
#include "assets/sounds/SoundCatalogue.h"

#include "archive/names/SoundNames.h"
#include "assets/sounds/MusicLoops.h"
#include "toolkit/SoundSettings.h"

namespace korvella
{

const std::vector<TVoiceLine>& VoiceLines()
{
    static const std::vector<TVoiceLine> lines = [] {
        std::vector<TVoiceLine> out;
        // The numbers are given as digits: eSpeak NG says them as words in each language.
        for (int n = 0; n <= 36; ++n)
            out.push_back({SoundNames::NumberVoice(n), std::to_string(n), std::to_string(n)});
        const TVoiceLine words[] = {
            {std::string(SoundNames::v_black), "Black.", "Чёрное."},
            {std::string(SoundNames::v_blackjack), "Blackjack!", "Блэкджек!"},
            {std::string(SoundNames::v_bust), "Bust.", "Перебор."},
            {std::string(SoundNames::v_dealerwins), "Dealer wins.", "Дилер выиграл."},
            {std::string(SoundNames::v_double), "Double.", "Удвоение."},
            {std::string(SoundNames::v_insurance), "Insurance?", "Страховка?"},
            {std::string(SoundNames::v_nomorebets), "No more bets.", "Ставок больше нет."},
            {std::string(SoundNames::v_push), "Push.", "Ничья."},
            {std::string(SoundNames::v_red), "Red.", "Красное."},
            {std::string(SoundNames::v_Split), "Split.", "Сплит."},
            {std::string(SoundNames::v_youwin), "You win!", "Вы выиграли!"},
            {std::string(SoundNames::v_chet), "Even.", "Чёт."},
            {std::string(SoundNames::v_nechet), "Odd.", "Нечет."},
            {std::string(SoundNames::v_wellcome), "Welcome to Korvella casino!",
                "Добро пожаловать в казино Корвелла!"},
        };
        out.insert(out.end(), std::begin(words), std::end(words));
        return out;
    }();
    return lines;
}

std::vector<std::string_view> EffectNames()
{
    std::vector<std::string_view> out;
    for (const std::string_view name : SoundNames::kAll) {
        if (SoundClassOf(name) == TSoundClass::Effect)
            out.push_back(name);
    }
    return out;
}

std::vector<std::string> MusicNames()
{
    std::vector<std::string> out;
    for (int i = 0; i < SoundNames::kMusicLoops; ++i)
        out.push_back(SoundNames::MusicLoop(i));
    return out;
}

// A male croupier's voice at an unhurried pace, a touch lower than eSpeak's default.
TSpeechVoice EnglishCroupier()
{
    return {"en-us+m3", 140, 42, 45};
}

TSpeechVoice RussianCroupier()
{
    return {"ru+m3", 130, 42, 45};
}

std::string SoundListText()
{
    std::string text;
    auto line
        = [&text](std::string_view name) { text += std::string(name) + "=" + SoundFileName(name) + "\r\n"; };
    for (const TVoiceLine& voice : VoiceLines())
        line(voice.Name);
    for (const std::string_view effect : EffectNames())
        line(effect);
    for (const std::string& music : MusicNames())
        line(music);
    return text;
}

} // namespace korvella
