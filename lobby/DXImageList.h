// TDXImageList: the named picture items of a screen, loaded from the archive or drawn.
#pragma once

#include "platform/video/PictureItem.h"

#include <deque>
#include <string>
#include <string_view>

namespace korvella
{

class TDataStream;

class TDXImageList
{
public:
    // A new item under `name` (a second item of the same name is found after the first).
    // Items keep their address for the list's life.
    platform::PictureItem& Add(std::string name);
    // Adds an item read from the archive entry `entry` and makes it ready; throws ArchiveError
    // naming the entry when it cannot be read.
    platform::PictureItem& Load(TDataStream& archive, std::string name, std::string_view entry);
    // The first item of `name` (letter case ignored), or null.
    platform::PictureItem* Find(std::string_view name);
    // Makes every item drawable again (after its settings changed or the surfaces were lost).
    void Restore();
    int Count() const { return static_cast<int>(items_.size()); }

private:
    std::deque<platform::PictureItem> items_;
};

} // namespace korvella
