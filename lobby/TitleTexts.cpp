// Looking up the lobby's texts.
#include "lobby/TitleTexts.h"

#include "archive/ArchiveError.h"
#include "shell/Language.h"

namespace korvella
{

std::string TitleText(std::string_view key)
{
    if (!LanguageTable)
        return {};
    // Any archive error, such as an absent section, gives an empty text instead of escaping to the
    // caller.
    try {
        return LanguageTable->Get(std::string(kTitleTexts), key);
    } catch (const ArchiveError&) {
        return {};
    }
}

} // namespace korvella
