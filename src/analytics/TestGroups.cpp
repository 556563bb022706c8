/*
 * Builds the slot keys and reads their values through the Firebase wrapper, keeping no copy here.
 * Slot 3, for example, is looked up and reported under the same key, "TestGroup3".
 */
#include "analytics/TestGroups.hpp"

namespace Orbel {

std::string TestGroups::Key(int indexFrom1) { return "TestGroup" + std::to_string(indexFrom1); }

std::optional<std::string> TestGroups::Get(const FirebaseWrapper& firebase, int indexFrom1) {
    return firebase.GetConfigString(Key(indexFrom1), std::nullopt);
}

FirebaseWrapper::PropertyPairs TestGroups::UserPropertyPairs(const FirebaseWrapper& firebase) {
    FirebaseWrapper::PropertyPairs pairs;
    for (int slot = FIRST_SLOT; slot <= LAST_SLOT; ++slot) pairs.emplace_back(Key(slot), Get(firebase, slot));
    return pairs;
}

}  // namespace Orbel
