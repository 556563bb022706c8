#pragma once
// The A/B test-group slots 1 to 6 read from the remote configuration. The game assigns no group
// itself: the value the configuration in effect holds under "TestGroup" + n is the group, read
// live on every call, and an absent key is no group at all.
#include <optional>
#include <string>

#include "analytics/FirebaseWrapper.hpp"

namespace Orbel {

class TestGroups {
public:
    static constexpr int FIRST_SLOT = 1;
    static constexpr int LAST_SLOT = 6;

    // "TestGroup" followed by the slot number.
    static std::string Key(int indexFrom1);
    static std::optional<std::string> Get(const FirebaseWrapper& firebase, int indexFrom1);
    // The six (key, value) pairs of slots 1 to 6 in order, an absent value kept absent: the user
    // properties the boot reports once the remote configuration has settled.
    static FirebaseWrapper::PropertyPairs UserPropertyPairs(const FirebaseWrapper& firebase);
};

}  // namespace Orbel
