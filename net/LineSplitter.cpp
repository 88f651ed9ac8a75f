// Line framing of the server's stream.
#include "net/LineSplitter.h"

namespace korvella
{
namespace
{

// Text lines may hold tabs and CRs; any other control byte is binary garbage.
bool IsGarbage(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return (value < 0x20 && byte != '\t' && byte != '\r') || value == 0x7F;
}

} // namespace

LineSplitter::Status LineSplitter::Feed(std::string_view bytes, std::vector<std::string>& lines)
{
    for (const char byte : bytes) {
        if (status_ != Status::Ok) {
            break;
        }
        if (byte == '\n') {
            if (!partial_.empty() && partial_.back() == '\r') {
                partial_.pop_back();
            }
            lines.push_back(std::move(partial_));
            partial_.clear();
        } else if (IsGarbage(byte)) {
            status_ = Status::Garbage;
        } else if (partial_.size() >= kMaxLineLength + (byte == '\r' ? 1 : 0)) {
            status_ = Status::TooLong; // a CR may still follow a full line: the LF after it drops it
        } else {
            partial_.push_back(byte);
        }
    }
    if (status_ != Status::Ok) {
        partial_.clear();
    }
    return status_;
}

} // namespace korvella
