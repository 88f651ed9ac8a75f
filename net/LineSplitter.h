// Cuts the server's byte stream into lines and refuses streams that are not text lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvella
{

// The longest line the server may send, in characters (bytes of the 8-bit code page).
inline constexpr std::size_t kMaxLineLength = 16384;

// The server ends each line with LF; a CR just before the LF is dropped. A line longer than
// kMaxLineLength, or one holding control bytes no text line carries (NUL and the like), means
// the peer is not speaking our protocol, and the connection is given up.
class LineSplitter
{
public:
    enum class Status { Ok, TooLong, Garbage };

    // Appends every line completed by `bytes` to `lines`. After a status other than Ok the
    // splitter stays failed and yields nothing more.
    Status Feed(std::string_view bytes, std::vector<std::string>& lines);

    // True while a line has begun but its LF has not come yet.
    bool HasPartialLine() const { return !partial_.empty(); }

private:
    std::string partial_;
    Status status_ = Status::Ok;
};

} // namespace korvella
