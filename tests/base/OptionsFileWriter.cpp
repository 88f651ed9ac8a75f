// Test helper: writes or re-saves an options file through the real options store, so an
// outside checker can hold the result against its own reading of the format.
//   options_file_writer write DIR    save a record with known values into DIR
//   options_file_writer resave DIR   load DIR's file, print its fields, save it again
#include "base/OptionsRecord.h"
#include "base/Toptions.h"
#include "tests/base/FakeSecretStore.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using namespace korvella;
    const std::string usage = "usage: options_file_writer write|resave DIR\n";
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << usage;
        return 0;
    }
    if (argc != 3) {
        std::cerr << usage;
        return 2;
    }
    const std::string mode = argv[1];
    FakeSecretStore secrets;
    OptionsRecord record;
    SetOptionDefaults(record);
    Toptions store(secrets, argv[2], record);
    if (mode == "write") {
        record.AutoLogin = 1;
        record.LoginName.Assign("a_name_longer_than_twenty_one");
        record.Password.Assign("never-in-the-file");
        record.AnimationSpeed = 55;
        record.MusicVolume = 10;
        record.EffectsVolume = 20;
        record.VoiceVolume = 30;
        record.EnglishLanguage = 0;
        record.SavedBalance = -123456789012LL;
    } else if (mode == "resave") {
        store.LoadOptions();
        std::cout << "Version=" << record.Version << "\nAutoLogin=" << int(record.AutoLogin)
                  << "\nLoginName=" << record.LoginName.Text() << "\nPassword=" << record.Password.Text()
                  << "\nAnimationSpeed=" << int(record.AnimationSpeed)
                  << "\nMusicVolume=" << record.MusicVolume << "\nEffectsVolume=" << record.EffectsVolume
                  << "\nVoiceVolume=" << record.VoiceVolume
                  << "\nEnglishLanguage=" << int(record.EnglishLanguage)
                  << "\nBalanceValid=" << int(record.BalanceValid) << "\nSavedBalance=" << record.SavedBalance
                  << "\n";
    } else {
        std::cerr << usage;
        return 2;
    }
    return store.SaveOptions() ? 0 : 1;
}
