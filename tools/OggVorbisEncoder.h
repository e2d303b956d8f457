// Interleaved float samples encoded as one Ogg Vorbis stream (variable bit rate), for the programs
// that make sounds: the sample-audio generator and the tests that need sounds of their own.
#pragma once

#include <vorbis/vorbisenc.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct OggVorbisSettings
{
    int channels = 1;
    int rate = 44100;
    float quality = 0.4f;  // -0.1 to 1
    int serial = 0;        // the Ogg stream's serial number
    std::vector<std::pair<std::string, std::string>> tags;  // comments: name, value
    // When set, called with each audio packet before it goes into the stream (the header packets
    // are not passed): a test damages the audio this way, keeping the pages and their positions.
    std::function<void(ogg_packet&)> alterAudioPacket;
};

// Appends the encoded file to `out`; false when the encoder refuses the channels, rate or quality.
inline bool EncodeOggVorbis(const std::vector<float>& samples, const OggVorbisSettings& settings,
                            std::vector<unsigned char>& out)
{
    const int channels = settings.channels;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, settings.rate, settings.quality) != 0)
    {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const auto& tag : settings.tags)
        vorbis_comment_add_tag(&comment, tag.first.c_str(), tag.second.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, settings.serial);

    ogg_page page;
    auto append = [&out](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    ogg_packet header, commentHeader, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page))
        append(page);

    auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                if (settings.alterAudioPacket)
                    settings.alterAudioPacket(packet);
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    append(page);
            }
        }
    };
    const int frames = int(samples.size()) / channels;
    for (int done = 0; done < frames;)
    {
        const int count = frames - done < 4096 ? frames - done : 4096;
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int i = 0; i < count; ++i)
        {
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[std::size_t(done + i) * channels + c];
        }
        vorbis_analysis_wrote(&dsp, count);
        drain();
        done += count;
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page))
        append(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}
