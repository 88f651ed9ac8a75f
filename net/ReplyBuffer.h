// The reply buffer: received server lines, each followed by CR LF, taken oldest first.
#pragma once

#include <optional>
#include <string>

namespace korvella
{

class ReplyBuffer
{
public:
    void Append(const std::string& line);
    void Clear() { text_.clear(); }
    bool Empty() const { return text_.empty(); }
    const std::string& Text() const { return text_; }

    // One pass of the reader's rules: a leading "0:CH=" line with one character after the "="
    // is dropped, then a leading "<END>" line; the next line, if any is left, is taken out and
    // returned. Nothing is returned when the buffer was or became empty.
    std::optional<std::string> TakeReply();

private:
    std::string text_;
};

} // namespace korvella
