// Our base64 against libsodium's, and the texts the reader must refuse.
#include "server/Base64.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace korvella
{
namespace
{

TEST(Base64Test, WritesAndReadsWhatLibsodiumDoesAtEveryLength)
{
    ASSERT_GE(sodium_init(), 0);
    for (std::size_t size = 0; size <= 70; ++size) {
        std::vector<unsigned char> bytes(size);
        // libsodium takes no null pointer, not even with nothing behind it, and an empty vector has one.
        unsigned char nothing = 0;
        unsigned char* const data = bytes.empty() ? &nothing : bytes.data();
        randombytes_buf(data, size);
        std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64(text.data(), text.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
        text.resize(text.size() - 1);
        EXPECT_EQ(EncodeBase64(bytes), text);
        EXPECT_EQ(DecodeBase64(text), bytes) << text;
    }
}

TEST(Base64Test, RefusesWhatIsNotCanonicalPaddedBase64)
{
    EXPECT_EQ(DecodeBase64("Zm9vYg=="), (std::vector<unsigned char> {'f', 'o', 'o', 'b'}));
    for (const char* text : {"Zm9vYg", "Zm9vYg=", "Zm9vY===", "Zm9=vYg=", "Zm9-", "Zm9_", "Zm 9", "Zm9v\n",
             "Zm9vY!==", "Zm9vYm!=", "\xffm9v", "Zh==", "Zm+=", "A", "====", "=AAA"})
        EXPECT_FALSE(DecodeBase64(text)) << text;
}

} // namespace
} // namespace korvella
