#pragma once
// A base for classes that read A/B options from the remote configuration: option texts to
// clamped numbers and switches, and a list of groups reported as the user properties
// "test_group_0", "test_group_1", ...
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orbel {

class FirebaseWrapper;

class RemoteConfigBase {
public:
    explicit RemoteConfigBase(FirebaseWrapper& firebase) : firebase(firebase) {}
    virtual ~RemoteConfigBase() = default;

protected:
    // Reports values[i] as the user property "test_group_" + i.
    void SetUserProperties(const std::vector<std::optional<std::string>>& values);

    // The option read in the device's culture and clamped to [min, max]; the default when it
    // is none, empty or not a number.
    static float GetFloatFromOption(const std::optional<std::string>& option, float min, float max, float defaultValue);
    // As above for a 32-bit integer; a value outside the 32-bit range does not read.
    static int32_t GetIntFromOption(const std::optional<std::string>& option, int32_t min, int32_t max,
                                    int32_t defaultValue);
    // Exactly "on" is true and exactly "off" false; anything else (other cases too) is the default.
    static bool GetBoolFromOption(const std::optional<std::string>& option, bool defaultValue);

    FirebaseWrapper& firebase;
};

}  // namespace Orbel
