// libFuzzer harness: arbitrary server bytes through the line framing, the reply buffer and
// the balance reading, checking the promises each makes.
#include "net/AccountReply.h"
#include "net/LineSplitter.h"
#include "net/ReplyBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvella;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Fed in two pieces, the framing must give the same lines as fed at once.
    LineSplitter whole;
    LineSplitter pieces;
    std::vector<std::string> wholeLines;
    std::vector<std::string> pieceLines;
    const auto wholeStatus = whole.Feed(bytes, wholeLines);
    const std::size_t cut = size / 2;
    auto pieceStatus = pieces.Feed(bytes.substr(0, cut), pieceLines);
    if (pieceStatus == LineSplitter::Status::Ok) {
        pieceStatus = pieces.Feed(bytes.substr(cut), pieceLines);
    }
    if (wholeStatus != pieceStatus || wholeLines != pieceLines) {
        std::abort();
    }

    ParseBalanceText(bytes.substr(0, 120));

    ReplyBuffer buffer;
    for (const std::string& line : wholeLines) {
        if (line.size() > kMaxLineLength || line.find('\n') != std::string::npos) {
            std::abort();
        }
        if (!line.empty()) {
            buffer.Append(line);
        }
        ParseAccountReply(line);
    }
    std::size_t taken = 0;
    while (auto reply = buffer.TakeReply()) {
        if (reply->find("\r\n") != std::string::npos || ++taken > wholeLines.size()) {
            std::abort();
        }
    }
    if (!buffer.Empty()) {
        std::abort();
    }
    return 0;
}
