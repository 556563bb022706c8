/*
 * Picks a decoder by the leading bytes and turns the sound into interleaved floats. The WAVE path
 * walks the chunks, checks the format as a whole and converts each sample through SampleAt; the
 * Ogg path lets stb_vorbis decode block by block. Both refuse anything but one or two channels,
 * and failures come back as an Error that starts with the clip's name. No state is kept between
 * calls.
 */
#include "platform/audio/AudioDecoder.hpp"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace mf {
namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

Error Fail(const std::string& name, const std::string& why) {
    return Error{AudioDecoder::ERROR_TYPE, name + ": " + why};
}

// Builds the value from little-endian bytes whatever the host's order: 0x44 0xAC gives 0xAC44,
// which is 44100.
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before the shift, since a high byte shifted by 24 would not fit
// a signed int.
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Integer samples are divided by 2^(bits-1), so the lowest value gives -1 and the highest falls
// just short of 1; 16-bit 16384 gives 0.5. The caller must have checked the format and width.
float SampleAt(const unsigned char* p, uint16_t format, int bits) {
    if (format == FORMAT_FLOAT) {
        float f;
        // Copied rather than cast, because a sample in the file's bytes need not be aligned for a
        // float.
        std::memcpy(&f, p, 4);
        return f;
    }
    switch (bits) {
        // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16: return static_cast<int16_t>(U16(p)) / 32768.0f;
        case 24: {
            // The three bytes fill the top of the word, so the sample's sign bit becomes the
            // word's; shifting back by 8 keeps the sign. FF FF FF becomes -256, then -1.
            int32_t v = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                                             (static_cast<uint32_t>(p[2]) << 24));
            return static_cast<float>(v >> 8) / 8388608.0f;
        }
        default: return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
    }
}

}  // namespace

bool AudioDecoder::LooksLikeAudio(std::string_view bytes) {
    return (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") ||
           (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS");
}

Result<std::shared_ptr<AudioClip>> AudioDecoder::Decode(const std::string& name, std::string_view bytes) {
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") return DecodeOggVorbis(name, bytes);
    // Looser than LooksLikeAudio: a RIFF file of another kind goes to DecodeWav, which names the
    // problem.
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "RIFF") return DecodeWav(name, bytes);
    return Fail(name, "neither a RIFF WAVE nor an Ogg file");
}

Result<std::shared_ptr<AudioClip>> AudioDecoder::DecodeWav(const std::string& name, std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    // The size is tested first, so the comparisons never read past a short file.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Fail(name, "not a RIFF WAVE file");

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    const unsigned char* pcm = nullptr;
    size_t pcmSize = 0;
    size_t pos = 12;
    // A whole 8-byte chunk header must fit, which also keeps `size - body` below from wrapping
    // round.
    while (pos + 8 <= size) {
        const unsigned char* chunk = data + pos;
        size_t chunkSize = U32(chunk + 4);
        size_t body = pos + 8;
        // A data chunk that claims more than the file holds is cut to what is there.
        size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // At least 16 bytes must be present, because the fields read below reach up to byte 15
            // of the body.
            if (chunkSize < 16 || chunkSize > available) return Fail(name, "format chunk is too short");
            format = U16(data + body);
            channels = U16(data + body + 2);
            rate = U32(data + body + 4);
            blockAlign = U16(data + body + 12);
            bits = U16(data + body + 14);
            if (format == FORMAT_EXTENSIBLE) {
                if (chunkSize < 40) return Fail(name, "extensible format chunk is too short");
                format = U16(data + body + 24);  // the sub-format GUID starts with the format code
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = data + body;
            pcmSize = chunkSize < available ? chunkSize : available;
        }
        // Nothing can follow a cut chunk, and stopping here keeps `pos` from being moved by a
        // false size.
        if (chunkSize > available) break;
        // A 5-byte chunk with its body at 20 puts the next header at 26.
        pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
    }
    // Checked only after the walk, so the format and data chunks may come in either order and
    // unknown chunks are skipped.
    if (!haveFormat) return Fail(name, "no format chunk");
    if (!pcm) return Fail(name, "no data chunk");
    if (format != FORMAT_PCM && format != FORMAT_FLOAT)
        return Fail(name, "sample format " + std::to_string(format) + " is not PCM or float");
    if (channels < 1 || channels > 2) return Fail(name, std::to_string(channels) + " channels (1 or 2 are read)");
    if (rate < 1000 || rate > 384000) return Fail(name, "sample rate " + std::to_string(rate) + " Hz");
    bool bitsOk = format == FORMAT_FLOAT ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!bitsOk) return Fail(name, std::to_string(bits) + "-bit samples are not read");
    const size_t bytesPerSample = bits / 8;
    // Rejects samples stored in wider slots, since the loop below steps by bytesPerSample. It also
    // makes blockAlign nonzero for the division: 16-bit stereo must give 4.
    if (blockAlign != bytesPerSample * channels) return Fail(name, "block size does not match the sample size");

    // A partial last frame is dropped: 10 bytes in blocks of 4 give 2 frames, so no read passes
    // the end of the data.
    size_t frames = pcmSize / blockAlign;
    std::vector<float> samples(frames * channels);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = SampleAt(pcm + i * bytesPerSample, format, bits);
    return std::make_shared<AudioClip>(name, channels, static_cast<int>(rate), std::move(samples));
}

Result<std::shared_ptr<AudioClip>> AudioDecoder::DecodeOggVorbis(const std::string& name, std::string_view bytes) {
    // stb_vorbis takes the length as an int.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return Fail(name, "file is too large");
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                           static_cast<int>(bytes.size()), &error, nullptr);
    if (!v) return Fail(name, "not a readable Ogg Vorbis stream (stb_vorbis error " + std::to_string(error) + ")");
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.channels > 2) {
        stb_vorbis_close(v);
        return Fail(name, std::to_string(info.channels) + " channels (1 or 2 are read)");
    }
    std::vector<float> samples;
    unsigned int expected = stb_vorbis_stream_length_in_samples(v);
    // The stream's length is only a hint for reserving, and the cap keeps a false one from asking
    // for a huge block. The loop below decides how much is really read.
    if (expected > 0 && expected < (1u << 28)) samples.reserve(static_cast<size_t>(expected) * info.channels);
    float buffer[4096];
    for (;;) {
        // The last argument counts floats, but the result counts frames: 4096 floats hold at most
        // 2048 stereo frames.
        int frames = stb_vorbis_get_samples_float_interleaved(v, info.channels, buffer, 4096);
        if (frames <= 0) break;
        samples.insert(samples.end(), buffer, buffer + static_cast<size_t>(frames) * info.channels);
    }
    stb_vorbis_close(v);
    if (samples.empty()) return Fail(name, "the Ogg Vorbis stream holds no samples");
    return std::make_shared<AudioClip>(name, info.channels, static_cast<int>(info.sample_rate), std::move(samples));
}

}  // namespace mf
