#pragma once
// One number per install, read from its analytics events, that an experiment compares between
// test groups:
//   levels-won            won levels
//   levels-reached        the highest level number started (the first level is 1)
//   race-time             mean race time, in seconds, of the won levels
//   ad-completes          ads that ended without error ("ob_ad_complete" rows)
//   rewarded-ads          rewarded ads that paid out (placements "Frozen" and "Surprise")
//   rewarded-ads:Frozen   the same for one placement (also rewarded-ads:Surprise)
//   interstitials         interstitial ads seen to their end
//   play-time             seconds played: the events' clock summed over sessions (a gap of more
//                         than SESSION_GAP_SECONDS between two events starts a new session)
//   play-time-per-level   play time between two level starts, averaged over the install's levels
//   days-retained         the install's last day with an event, counting its first day as 1
// Each metric says which way is better for the product (more won levels is better; more
// interstitials earn more but cost players, so neither way is better in itself).
// An install that gives no such number (no won level for race-time, fewer than two level starts
// for play-time-per-level) is left out of that comparison rather than counted as 0.
//
// The level-end event does not say whether the race was won: a level counts as won when the
// next level start has a higher level number (a lost level is played again under the same
// number). A level end with no level start after it (the run stopped, or the player sits on the
// skin offer) has no known outcome and counts as neither.
#include <optional>
#include <string>
#include <vector>

#include "InstallAnalytics.hpp"
#include "platform/core/Result.hpp"

namespace Marrowfen::Ab {

struct LevelResult {
    int index = 0;
    int raceSeconds = 0;  // the level end's whole seconds
    bool won = false;
};

class InstallMetric {
public:
    enum class Kind {
        LevelsWon,
        LevelsReached,
        RaceTime,
        AdCompletes,
        RewardedAds,
        Interstitials,
        PlayTime,
        PlayTimePerLevel,
        DaysRetained
    };
    // Which way of a metric is better for the product.
    enum class Better { Higher, Lower, Neither };

    static constexpr double SESSION_GAP_SECONDS = 1800;
    static constexpr double DAY_SECONDS = 86400;

    static mf::Result<InstallMetric> Parse(const std::string& name);
    // The names Parse accepts, for help texts.
    static std::vector<std::string> Names();

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    // The ad placement a count is limited to; empty for every rewarded placement.
    const std::string& placement() const { return placement_; }
    // A line saying what the number is, for the report's heading.
    std::string Description() const;
    Better better() const;
    // "higher is better", "lower is better" or "neither way is better", with the reason.
    std::string BetterText() const;
    // Whole-number metrics (counts and days), drawn as dots rather than boxes.
    bool IsCount() const;
    // What one unit of the number is: "levels", "ads", "seconds", "days".
    std::string Unit() const;

    std::optional<double> Measure(const InstallAnalytics& install) const;

    // The levels whose outcome the events show, in play order.
    static std::vector<LevelResult> LevelResults(const InstallAnalytics& install);

private:
    InstallMetric(std::string name, Kind kind, std::string placement = {})
        : name_(std::move(name)), kind_(kind), placement_(std::move(placement)) {}

    std::string name_;
    Kind kind_;
    std::string placement_;  // rewarded-ads of this placement only; empty: every rewarded one
};

}  // namespace Marrowfen::Ab
