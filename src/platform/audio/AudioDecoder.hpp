#pragma once
// Turns the bytes of a sound file into an AudioClip: RIFF WAVE (integer PCM of 8, 16, 24 or 32
// bits, or 32-bit float) and Ogg Vorbis. The format is told by the file's first bytes, not by
// its name. A damaged or unsupported file is an AudioDecodeError that says what is wrong.
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Result.hpp"

namespace mf {

class AudioDecoder {
public:
    static constexpr const char* ERROR_TYPE = "AudioDecodeError";

    static Result<std::shared_ptr<AudioClip>> Decode(const std::string& name, std::string_view bytes);
    static Result<std::shared_ptr<AudioClip>> DecodeWav(const std::string& name, std::string_view bytes);
    static Result<std::shared_ptr<AudioClip>> DecodeOggVorbis(const std::string& name, std::string_view bytes);

    // Whether the bytes start like a file that Decode reads.
    static bool LooksLikeAudio(std::string_view bytes);
};

}  // namespace mf
