#pragma once
// The tap code of the hidden debug-menu command (assets/Settings/HiddenCommand): digits 1 to 9,
// one for each region of the 3 x 3 screen grid, in the order they must be tapped.
#include <string>

#include "platform/assets/Resources.hpp"

class HiddenCommandSettings : public mf::SettingsAsset {
public:
    std::string password;

    template <class V>
    void Fields(V& v) {
        v("password", password);
    }

    // Whether the code is usable: not empty and only the digits 1 to 9.
    bool IsValid() const {
        if (password.empty()) return false;
        for (char c : password)
            if (c < '1' || c > '9') return false;
        return true;
    }
};
