// Encoding the options record to and from its fixed little-endian layout.
#include "base/OptionsRecord.h"

#include <algorithm>
#include <cassert>

namespace korvella
{
namespace
{

// Walks the byte image in field order; the offsets in the header comment follow from it.
class Writer
{
public:
    // Positions are not bounds-checked per call; the assert in EncodeOptionsRecord compares the
    // final position with kSize.
    explicit Writer(OptionsBytes& out)
        : out_(out)
    {
    }
    template<typename T> void Integer(T value)
    {
        // Going through the unsigned type makes the shifts well defined for negative values; each
        // step stores the low byte, so a Version of 514 is written as 02 02 00 00.
        auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            out_[at_++] = static_cast<std::uint8_t>(bits & 0xFF);
            bits = static_cast<decltype(bits)>(bits >> 8);
        }
    }
    template<std::size_t N> void Bytes(const std::array<std::uint8_t, N>& bytes)
    {
        std::copy(bytes.begin(), bytes.end(), out_.begin() + static_cast<std::ptrdiff_t>(at_));
        at_ += N;
    }
    std::size_t At() const { return at_; }

private:
    OptionsBytes& out_;
    std::size_t at_ = 0;
};

class Reader
{
public:
    explicit Reader(std::span<const std::uint8_t, OptionsRecord::kSize> in)
        : in_(in)
    {
    }
    template<typename T> void Integer(T& value)
    {
        // Bytes are ORed in from the lowest up and the result cast back to T, so FF FF FF FF read
        // into an int32 gives -1.
        std::make_unsigned_t<T> bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits = static_cast<decltype(bits)>(bits | (static_cast<decltype(bits)>(in_[at_++]) << (8 * i)));
        value = static_cast<T>(bits);
    }
    template<std::size_t N> void Bytes(std::array<std::uint8_t, N>& bytes)
    {
        std::copy_n(in_.begin() + static_cast<std::ptrdiff_t>(at_), N, bytes.begin());
        at_ += N;
    }
    std::size_t At() const { return at_; }

private:
    std::span<const std::uint8_t, OptionsRecord::kSize> in_;
    std::size_t at_ = 0;
};

// One field list serves both directions, so reading and writing cannot drift apart.
template<typename Stream, typename Record> void VisitFields(Stream& s, Record& r)
{
    // This order alone fixes the stored layout; inserting or resizing a field shifts every later
    // offset, and the asserts below fire when the total stops matching kSize. Record is const when
    // writing and mutable when reading.
    s.Integer(r.Version);
    s.Integer(r.AutoLogin);
    s.Integer(r.Reserved5);
    s.Bytes(r.LoginName.Bytes);
    s.Bytes(r.Password.Bytes);
    s.Integer(r.AnimationSpeed);
    s.Integer(r.Reserved51);
    s.Integer(r.MusicVolume);
    s.Integer(r.SmoothCards);
    s.Integer(r.CardShadows);
    s.Integer(r.VoiceAnnouncements);
    s.Integer(r.FullScreen);
    s.Integer(r.EnglishLanguage);
    s.Integer(r.BalanceValid);
    s.Bytes(r.Reserved62);
    s.Integer(r.EffectsVolume);
    s.Integer(r.VoiceVolume);
    s.Bytes(r.Reserved360);
    s.Integer(r.SavedBalance);
    s.Bytes(r.Reserved384);
}

} // namespace

OptionsBytes EncodeOptionsRecord(const OptionsRecord& record)
{
    OptionsBytes out {};
    Writer writer(out);
    VisitFields(writer, record);
    // The check only runs in builds without NDEBUG.
    assert(writer.At() == OptionsRecord::kSize);
    return out;
}

OptionsRecord DecodeOptionsRecord(std::span<const std::uint8_t, OptionsRecord::kSize> bytes)
{
    OptionsRecord record;
    Reader reader(bytes);
    VisitFields(reader, record);
    assert(reader.At() == OptionsRecord::kSize);
    return record;
}

// Only these fields are set; Version, AutoLogin, the login name, the password and the reserved
// blocks keep whatever the record already held.
void SetOptionDefaults(OptionsRecord& record)
{
    record.MusicVolume = 100;
    record.EffectsVolume = 100;
    record.VoiceVolume = 100;
    record.EnglishLanguage = 1;
    record.BalanceValid = 1;
    // 1000 whole units, stored as 10,000,000 ten-thousandths.
    record.SavedBalance = WholeUnits(1000);
    record.AnimationSpeed = 80;
    record.SmoothCards = 1;
    record.VoiceAnnouncements = 1;
    record.CardShadows = 1;
    record.FullScreen = 1;
}

} // namespace korvella
