// The reader's output buffer.
#include "archive/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace korvella
{

void TMemoryStream::Assign(std::vector<std::uint8_t>&& bytes)
{
    buffer_ = std::move(bytes);
    position_ = 0;
}

void TMemoryStream::Clear()
{
    buffer_.clear();
    position_ = 0;
}

void TMemoryStream::Seek(std::size_t position)
{
    // Clamping keeps position_ no greater than the size, so Read's subtraction cannot wrap.
    position_ = std::min(position, buffer_.size());
}

std::size_t TMemoryStream::Read(void* destination, std::size_t count)
{
    // At the end n is 0: nothing is copied, the position stays and 0 is returned.
    const std::size_t n = std::min(count, buffer_.size() - position_);
    if (n > 0)
        std::memcpy(destination, buffer_.data() + position_, n);
    position_ += n;
    return n;
}

} // namespace korvella
