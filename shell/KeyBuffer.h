// The typed-letter buffer of the main window and its hidden access word.
#pragma once

#include <string>
#include <string_view>

namespace korvella
{

class TKeyBuffer
{
public:
    static constexpr std::size_t kCapacity = 20;
    static constexpr std::string_view kAccessWord = "PLUMB";

    // Takes one typed character (ASCII letters in capitals) while the buffer holds fewer than
    // 20; later characters change nothing. True when the buffer ends with the access word.
    bool Type(char key);

    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

} // namespace korvella
