// The picture list of a screen.
#include "lobby/DXImageList.h"

#include "archive/DataStream.h"

#include <algorithm>
#include <cctype>

namespace korvella
{

namespace
{

bool SameName(std::string_view a, std::string_view b)
{
    // The comparison ignores case byte by byte; ranges::equal also needs both names to have the
    // same length.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

platform::PictureItem& TDXImageList::Add(std::string name)
{
    // Duplicates are not checked, so Find returns the first item with a given name.
    return items_.emplace_back(std::move(name));
}

platform::PictureItem& TDXImageList::Load(TDataStream& archive, std::string name, std::string_view entry)
{
    platform::PictureItem& item = Add(std::move(name));
    // The archive entry fills the new item, and Restore then prepares it for drawing before it is
    // returned.
    archive.LoadPicture(item, entry);
    item.Restore();
    return item;
}

platform::PictureItem* TDXImageList::Find(std::string_view name)
{
    const auto found
        = std::ranges::find_if(items_, [name](const auto& item) { return SameName(item.Name(), name); });
    // Returns null when no item's name matches.
    return found == items_.end() ? nullptr : &*found;
}

void TDXImageList::Restore()
{
    for (auto& item : items_)
        item.Restore();
}

} // namespace korvella
