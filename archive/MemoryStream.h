// A growable byte buffer with a read position: what the archive reader hands out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace korvella
{

class TMemoryStream
{
public:
    // Replaces the content with `bytes` and rewinds to position 0.
    void Assign(std::vector<std::uint8_t>&& bytes);
    void Clear();

    std::size_t Size() const { return buffer_.size(); }
    std::size_t Position() const { return position_; }
    // Moves the read position; a position past the end is clamped to the end.
    void Seek(std::size_t position);
    // Copies up to `count` bytes from the position on into `destination`; returns the bytes copied.
    std::size_t Read(void* destination, std::size_t count);

    const std::uint8_t* Data() const { return buffer_.data(); }
    std::span<const std::uint8_t> Bytes() const { return buffer_; }
    std::string_view Text() const { return {reinterpret_cast<const char*>(buffer_.data()), buffer_.size()}; }
    // The whole content as a new vector, for callers that keep it past the next read.
    std::vector<std::uint8_t> Copy() const { return buffer_; }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t position_ = 0;
};

} // namespace korvella
