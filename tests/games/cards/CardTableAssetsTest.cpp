// The card tables' felts supersede the lobby's plain stand-ins of the same names, whichever
// producer group registers first; two finished pictures of one name are still an error.
#include "assets/kit/AssetRegistry.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace korvella
{
namespace
{

std::vector<std::uint8_t> Bytes(std::uint8_t value)
{
    return {value};
}

TAssetEntry Entry(const std::string& name, std::uint8_t value, bool overrides)
{
    TAssetEntry entry;
    entry.Name = name;
    entry.Make = [value](const TAssetContext&) { return Bytes(value); };
    entry.Overrides = overrides;
    return entry;
}

TEST(CardTableAssets, TheFinishedTableWinsInEitherOrder)
{
    const TAssetContext context;
    for (const bool tableFirst : {true, false}) {
        TAssetRegistry registry;
        if (tableFirst) {
            registry.Add(Entry("pix\\fon3.jpg", 3, true));
            registry.Add(Entry("pix\\FON3.JPG", 1, false)).Parameters = "plain felt";
        } else {
            registry.Add(Entry("pix\\fon3.jpg", 1, false)).Parameters = "plain felt";
            registry.Add(Entry("pix\\fon3.jpg", 3, true));
        }
        ASSERT_EQ(registry.Entries().size(), 1u);
        EXPECT_EQ(registry.Entries().front().Make(context), Bytes(3));
        EXPECT_EQ(registry.Entries().front().Parameters, "");
    }
    TAssetRegistry registry;
    registry.Add(Entry("pix\\fon6.jpg", 6, true));
    EXPECT_THROW(registry.Add(Entry("pix\\fon6.jpg", 7, true)), std::runtime_error);
    registry.Add(Entry("pix\\fon2.jpg", 2, false));
    EXPECT_THROW(registry.Add(Entry("pix\\fon2.jpg", 2, false)), std::runtime_error);
}

} // namespace
} // namespace korvella
