/*
 * Plans a player's sessions up front from a seeded generator, then uses the same generator to
 * decide after each session whether the player stops. Results therefore repeat only when ComesBack
 * is called in the same order with the same arguments.
 */
#include "InstallSchedule.hpp"

#include <algorithm>
#include <cmath>

namespace Marrowfen::Ab {
namespace {

// The top 53 bits divided by 2^53 give a number from 0 up to but not including 1.
double Uniform(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) / 9007199254740992.0; }

// Knuth's method: fine for the small means of sessions a day, and the same on every library.
int Poisson(double mean, std::mt19937_64& rng) {
    const double limit = std::exp(-mean);
    int k = 0;
    for (double p = Uniform(rng); p > limit && k < 48; p *= Uniform(rng)) ++k;
    return k;
}

}  // namespace

InstallSchedule::InstallSchedule(const PlayerModel& model, int days, uint64_t seed) : model_(model), rng_(seed) {
    const double mean = model.sessionMinutes * 60;
    for (int day = 0; day < days; ++day) {
        int count = Poisson(model.sessionsPerDay, rng_);
        if (day == 0) count = std::max(count, 1);
        std::vector<double> starts;
        for (int i = 0; i < count; ++i) starts.push_back(DAY_START + Uniform(rng_) * (DAY_END - DAY_START));
        std::sort(starts.begin(), starts.end());
        double free = 0;
        for (double start : starts) {
            // 1 - Uniform is never 0, so the logarithm stays finite. std::clamp needs 3 * mean to
            // be at least 60.
            const double length = std::clamp(-std::log(1 - Uniform(rng_)) * mean, 60.0, 3 * mean);
            // A start drawn too early moves to the end of the previous session plus the break.
            start = std::max(start, free);
            if (start + length > 24 * 3600.0) break;  // no room left that day
            sessions_.push_back({day, start, length});
            free = start + length + MIN_BREAK;
        }
    }
    // Whoever installs plays at least once.
    if (sessions_.empty() && days > 0) sessions_.push_back({0, DAY_START, std::clamp(mean, 60.0, 3 * 3600.0)});
}

bool InstallSchedule::ComesBack(int interstitials, int lostInRow) {
    if (stopped_) return false;
    if (Uniform(rng_) < model_.QuitChance(interstitials, lostInRow)) stopped_ = true;
    return !stopped_;
}

}  // namespace Marrowfen::Ab
