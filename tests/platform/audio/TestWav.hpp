#pragma once
// Small RIFF WAVE files made in memory for tests: a sine or silence of a given length.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mf::test {

inline void PutU16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
inline void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A WAVE file around raw sample bytes.
inline std::string WavFile(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
    std::string s = "RIFF";
    PutU32(s, static_cast<uint32_t>(36 + data.size() + (data.size() & 1)));
    s += "WAVEfmt ";
    PutU32(s, 16);
    PutU16(s, format);
    PutU16(s, channels);
    PutU32(s, rate);
    PutU32(s, rate * channels * bits / 8);
    PutU16(s, static_cast<uint16_t>(channels * bits / 8));
    PutU16(s, bits);
    s += "data";
    PutU32(s, static_cast<uint32_t>(data.size()));
    s += data;
    if (data.size() & 1) s += '\0';
    return s;
}

// 16-bit mono: a 440 Hz sine at half scale lasting `seconds`.
inline std::string SineWav(double seconds, uint32_t rate = 8000) {
    std::string data;
    auto n = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < n; ++i)
        PutU16(data, static_cast<uint16_t>(static_cast<int16_t>(16384 * std::sin(2 * M_PI * 440.0 * i / rate))));
    return WavFile(1, 1, rate, 16, data);
}

}  // namespace mf::test
