#pragma once
// The letter water rules: which letters a water pool slows, and which it slows hardest.
#include <string_view>

namespace Marrowfen {

class Utility {
public:
    // True when the upper-cased key holds none of X Y Z T I N K L V: the pool slows this letter.
    static bool IsAffectedWaterDrag(std::string_view alphabet);
    // True when the upper-cased key is exactly "O": the pool slows it hardest.
    static bool IsAffectedStrongWaterDrag(std::string_view alphabet);
};

}  // namespace Marrowfen
