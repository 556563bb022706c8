#pragma once
// How long a shown advertisement may go without ending (assets/Settings/AdShowLimit): an ad
// network that never reports its ad closed would otherwise hold the step after a level for
// ever. The limit is longer than any ad the game shows, so that only a lost event reaches it.
#include "platform/assets/Resources.hpp"

class AdShowLimitSettings : public mf::SettingsAsset {
public:
    static constexpr float DEFAULT_SECONDS = 60.0f;

    float seconds = DEFAULT_SECONDS;  // from the show request, on unscaled time

    template <class V>
    void Fields(V& v) {
        v("seconds", seconds);
    }

    bool IsValid() const { return seconds > 0 && seconds < 1e6f; }
};
