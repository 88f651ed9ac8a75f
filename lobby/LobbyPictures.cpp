// The lobby's tolerant picture loading.
#include "lobby/LobbyPictures.h"

#include "archive/ArchiveError.h"
#include "archive/ProgramArchive.h"
#include "platform/video/Bitmap32.h"
#include "platform/video/PictureItem.h"
#include "shell/Language.h"

#include <iostream>

namespace korvella
{

bool LoadPictureOrBlank(platform::PictureItem& item, std::string_view entry, int width, int height)
{
    try {
        // A missing archive is turned into an ArchiveError, so it takes the same blank-picture
        // path as an unreadable entry.
        if (!DataStream)
            throw ArchiveError("no archive is open");
        DataStream->LoadPicture(item, entry);
        return true;
    } catch (const ArchiveError& error) {
        std::cerr << "korvella: picture " << entry << " is missing: " << error.what() << "\n";
        platform::Bitmap32 blank(width, height);
        blank.Clear(platform::MakeColor32(16, 16, 24));
        item.SetPicture(std::move(blank));
        return false;
    }
}

std::uint8_t PictureLanguage()
{
    // Without a language table, the pictures are taken in English.
    return LanguageTable ? LanguageTable->Language() : TLanguage::kEnglish;
}

std::string WordedTitlePicture(std::string_view stem)
{
    // Only Russian picks the Russian entry; every other language gets the other entry.
    return WordedTitlePictureEntry(stem, PictureLanguage() == TLanguage::kRussian);
}

} // namespace korvella
