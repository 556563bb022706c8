#pragma once
// When one simulated player plays over the first days after installing: how many sessions on
// each day (a Poisson draw around the player's mean, at least one on the first day), when each
// starts (between 09:00 and 23:00, never overlapping the one before) and how long it lasts (an
// exponential draw around the player's mean, from 1 minute to three times the mean). After each
// session the player may stop for good, with the model's chance for what the session held; a
// player who stops plays none of the sessions left.
#include <cstdint>
#include <random>
#include <vector>

#include "PlayerModel.hpp"

namespace Marrowfen::Ab {

struct PlannedSession {
    int day = 0;                // from 0, the day of the install
    double startOfDay = 0;      // seconds after midnight
    double seconds = 0;         // virtual seconds of play
};

class InstallSchedule {
public:
    static constexpr double DAY_START = 9 * 3600.0, DAY_END = 23 * 3600.0;
    static constexpr double MIN_BREAK = 600;  // seconds between two sessions at least

    InstallSchedule(const PlayerModel& model, int days, uint64_t seed);

    const std::vector<PlannedSession>& sessions() const { return sessions_; }
    // After a session with this many interstitials and this many levels lost in a row at its
    // end: whether the player comes back. Once false, always false.
    bool ComesBack(int interstitials, int lostInRow);

private:
    PlayerModel model_;
    std::mt19937_64 rng_;
    std::vector<PlannedSession> sessions_;
    bool stopped_ = false;
};

}  // namespace Marrowfen::Ab
