#pragma once
// The server file of the local remote-configuration service and the values it gives one
// install:
//   {"parameters": {"KEY": {"defaultValue": "text",
//                           "variants": [{"value": "text", "percent": 50}, ...]}}}
// A parameter with variants gives an install the variant whose percentage bucket holds a stable
// hash of the install id and the key, and its default when the percentages leave the install
// outside every bucket. The file comes from outside the game, so it is checked whole before any
// of it is used: a file that is too large, not JSON, nested too deep or off this shape is
// refused with the reason.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Result.hpp"

namespace mf {

struct RemoteConfigVariant {
    std::string value;
    double percent = 0;
};

struct RemoteConfigParameter {
    std::string key;
    std::string defaultValue;
    std::vector<RemoteConfigVariant> variants;
};

class RemoteConfigServer {
public:
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;
    static constexpr size_t MAX_PARAMETERS = 3000;
    static constexpr size_t MAX_KEY_LENGTH = 256;
    static constexpr size_t MAX_VARIANTS = 100;
    static constexpr int MAX_DEPTH = 8;

    using Values = std::vector<std::pair<std::string, std::string>>;

    // The parameters of the file at `path`, in file order, or why it cannot be used.
    static Result<std::vector<RemoteConfigParameter>> Load(const std::string& path);
    static Result<std::vector<RemoteConfigParameter>> Parse(std::string_view text);

    // Every key with this install's value, in parameter order.
    static Values ValuesFor(const std::vector<RemoteConfigParameter>& parameters, std::string_view installId);
    // Where an install falls for a key: a number in [0, 100), the same on every run.
    static double Bucket(std::string_view installId, std::string_view key);
};

}  // namespace mf
