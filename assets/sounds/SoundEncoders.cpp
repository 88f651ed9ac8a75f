// The OGG Vorbis writer over libvorbisenc.
#include "assets/sounds/SoundEncoders.h"

#include <algorithm>
#include <stdexcept>
#include <vorbis/vorbisenc.h>

namespace korvella
{

namespace
{

// The libvorbis encoder state, released in the reverse order of its making.
class VorbisStream
{
public:
    // Builds the libvorbis objects in dependency order: info, comment, DSP state, block, then the
    // Ogg stream.
    VorbisStream(int rate, float quality)
    {
        vorbis_info_init(&info_);
        if (vorbis_encode_init_vbr(&info_, 1, rate, quality) != 0) {
            // The destructor does not run when a constructor throws, so the only object made so
            // far is cleared here by hand.
            vorbis_info_clear(&info_);
            throw std::runtime_error("the Vorbis encoder refused its settings");
        }
        vorbis_comment_init(&comment_);
        vorbis_comment_add_tag(&comment_, "ENCODER", "korvella-assets");
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, kSerial);
    }
    ~VorbisStream()
    {
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // Writes the three header packets, then the audio in chunks, then the end-of-stream marker,
    // collecting every Ogg page into `out_`.
    std::vector<std::uint8_t> Encode(const std::vector<float>& samples)
    {
        ogg_packet header, commentHeader, codeHeader;
        vorbis_analysis_headerout(&dsp_, &comment_, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&stream_, &header);
        ogg_stream_packetin(&stream_, &commentHeader);
        ogg_stream_packetin(&stream_, &codeHeader);
        ogg_page page;
        // Flushing forces the headers onto pages of their own, so the first audio page starts
        // fresh.
        while (ogg_stream_flush(&stream_, &page) != 0)
            Append(page);

        constexpr std::size_t kChunk = 4096;
        for (std::size_t start = 0; start < samples.size(); start += kChunk) {
            const std::size_t count = std::min(kChunk, samples.size() - start);
            // The buffer holds one array per channel; the stream is mono, so only `buffer[0]` is
            // filled.
            float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(count));
            std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(start), count, buffer[0]);
            vorbis_analysis_wrote(&dsp_, static_cast<int>(count));
            Drain();
        }
        vorbis_analysis_wrote(&dsp_, 0); // the end: the last packet carries end-of-stream
        Drain();
        // Page-out only emits full pages, so a final flush is needed to write the partly filled
        // last page.
        while (ogg_stream_flush(&stream_, &page) != 0)
            Append(page);
        // Moves the bytes out, leaving `out_` in a moved-from state.
        return std::move(out_);
    }

private:
    // Set once per stream, so a given sound always produces identical files.
    static constexpr int kSerial = 0x4b564c41;

    void Append(const ogg_page& page)
    {
        out_.insert(out_.end(), page.header, page.header + page.header_len);
        out_.insert(out_.end(), page.body, page.body + page.body_len);
    }

    // Pulls every block the analyser has ready, passes it through bitrate management, and packs
    // the resulting packets into pages.
    void Drain()
    {
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            // The null packet argument hands the output to the bitrate stage, which
            // `vorbis_bitrate_flushpacket` then drains.
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0)
                    Append(page);
            }
        }
    }

    vorbis_info info_ {};
    vorbis_comment comment_ {};
    vorbis_dsp_state dsp_ {};
    vorbis_block block_ {};
    ogg_stream_state stream_ {};
    std::vector<std::uint8_t> out_;
};

} // namespace

std::vector<std::uint8_t> EncodeOgg(const TPcm& pcm, float quality)
{
    // Rejected before any encoder state is created.
    if (pcm.Samples.empty())
        throw std::runtime_error("an empty sound cannot be encoded");
    VorbisStream stream(pcm.Rate, quality);
    return stream.Encode(pcm.Samples);
}

} // namespace korvella
