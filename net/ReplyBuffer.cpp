// The reply buffer's taking rules.
#include "net/ReplyBuffer.h"

#include <string_view>

namespace korvella
{
namespace
{

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kChannelPrefix = "0:CH=";
constexpr std::string_view kEndLine = "<END>\r\n";

} // namespace

void ReplyBuffer::Append(const std::string& line)
{
    text_ += line;
    text_ += kLineEnd;
}

std::optional<std::string> ReplyBuffer::TakeReply()
{
    // Only a whole "0:CH=" line of exactly one character after the "=" is dropped: cutting a
    // fixed eight characters off a longer or shorter line would mangle the reply behind it.
    const std::size_t firstEnd = text_.find(kLineEnd);
    if (text_.starts_with(kChannelPrefix) && firstEnd == kChannelPrefix.size() + 1) {
        text_.erase(0, firstEnd + kLineEnd.size());
    }
    if (text_.starts_with(kEndLine)) {
        text_.erase(0, kEndLine.size());
    }
    const std::size_t end = text_.find(kLineEnd);
    if (end == std::string::npos) {
        return std::nullopt;
    }
    std::string reply = text_.substr(0, end);
    text_.erase(0, end + kLineEnd.size());
    return reply;
}

} // namespace korvella
