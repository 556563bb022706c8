/*
 * Turns an install's stored events into the single number an experiment compares. Parse maps a
 * metric name to a kind and, for some kinds, an ad placement; the texts, the units and Measure
 * then switch on that kind. Measure scans the events in stored order and returns none where the
 * install gives no such number. Metrics about won levels go through LevelResults, which infers
 * each outcome from the level start that follows a level end.
 */
#include "InstallMetric.hpp"

#include <algorithm>
#include <cmath>

#include "platform/sdk/AnalyticsSdk.hpp"

namespace Marrowfen::Ab {
namespace {

constexpr const char* AD_COMPLETE = "ob_ad_complete";
constexpr const char* INTERSTITIAL = "Interstitial";
const std::vector<std::string> REWARDED_PLACEMENTS = {"Frozen", "Surprise"};

// Gives none when the parameter is missing or not stored as a JSON integer: 3 is accepted, while
// 3.0 and "3" are not.
std::optional<int> IntParam(const AnalyticsEvent& e, const char* name) {
    auto it = e.params.find(name);
    if (it == e.params.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int>();
}

std::optional<std::string> StringParam(const AnalyticsEvent& e, const char* name) {
    auto it = e.params.find(name);
    if (it == e.params.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool IsRewarded(const std::string& placement) {
    for (const auto& p : REWARDED_PLACEMENTS)
        if (p == placement) return true;
    return false;
}

}  // namespace

std::vector<std::string> InstallMetric::Names() {
    std::vector<std::string> names = {"levels-won", "levels-reached", "race-time", "ad-completes", "rewarded-ads"};
    // One name per rewarded placement, so a placement added to the list shows up here and is
    // accepted by Parse without further change. The other names are spelled out both here and in
    // Parse and have to be kept in step.
    for (const auto& p : REWARDED_PLACEMENTS) names.push_back("rewarded-ads:" + p);
    for (const char* n : {"interstitials", "play-time", "play-time-per-level", "days-retained"}) names.push_back(n);
    return names;
}

mf::Result<InstallMetric> InstallMetric::Parse(const std::string& name) {
    if (name == "levels-won") return InstallMetric(name, Kind::LevelsWon);
    if (name == "levels-reached") return InstallMetric(name, Kind::LevelsReached);
    // The placement makes the shared ad-counting branch of Measure look for exactly this one; left
    // empty, it would count the rewarded placements instead.
    if (name == "interstitials") return InstallMetric(name, Kind::Interstitials, INTERSTITIAL);
    if (name == "play-time") return InstallMetric(name, Kind::PlayTime);
    if (name == "days-retained") return InstallMetric(name, Kind::DaysRetained);
    if (name == "race-time") return InstallMetric(name, Kind::RaceTime);
    if (name == "ad-completes") return InstallMetric(name, Kind::AdCompletes);
    if (name == "rewarded-ads") return InstallMetric(name, Kind::RewardedAds);
    if (name == "play-time-per-level") return InstallMetric(name, Kind::PlayTimePerLevel);
    const std::string prefix = "rewarded-ads:";
    // "rewarded-ads:Frozen" leaves "Frozen" after the 13 characters of the prefix and is accepted.
    // "rewarded-ads:Interstitial" is not a rewarded placement and falls through to the error.
    if (name.rfind(prefix, 0) == 0 && IsRewarded(name.substr(prefix.size())))
        return InstallMetric(name, Kind::RewardedAds, name.substr(prefix.size()));
    std::string known;
    for (const auto& n : Names()) known += (known.empty() ? "" : ", ") + n;
    return mf::Error{"ArgumentException", "unknown metric '" + name + "'; use one of " + known};
}

std::string InstallMetric::Description() const {
    switch (kind_) {
        case Kind::LevelsWon: return "won levels per install";
        case Kind::LevelsReached: return "highest level number started per install";
        case Kind::Interstitials: return "interstitial ads seen per install";
        case Kind::PlayTime: return "play time per install, whole seconds";
        case Kind::DaysRetained: return "days from the first to the last day played, counting both";
        case Kind::RaceTime: return "mean race time of the won levels, seconds";
        case Kind::AdCompletes: return "completed ads (ob_ad_complete) per install";
        case Kind::RewardedAds:
            return !placement_.empty() ? "rewarded ads at placement " + placement_ + " per install"
                              : "rewarded ads (Frozen and Surprise) per install";
        case Kind::PlayTimePerLevel: return "play time per level, seconds";
    }
    return name_;
}

InstallMetric::Better InstallMetric::better() const {
    switch (kind_) {
        case Kind::RaceTime:
        case Kind::PlayTimePerLevel:
        case Kind::Interstitials: return Better::Neither;
        default: return Better::Higher;
    }
}

std::string InstallMetric::BetterText() const {
    switch (kind_) {
        case Kind::RaceTime: return "neither way is better: quicker races are not better races";
        case Kind::PlayTimePerLevel: return "neither way is better: it holds race time, panels and ads";
        case Kind::Interstitials: return "neither way is better: more interstitials earn more but drive players away";
        case Kind::AdCompletes:
        case Kind::RewardedAds: return "higher is better: ads seen to their end earn";
        case Kind::DaysRetained:
        case Kind::PlayTime: return "higher is better: players stay";
        default: return "higher is better: players get further";
    }
}

// Play time is not a count here, although Measure rounds it to whole seconds.
bool InstallMetric::IsCount() const {
    switch (kind_) {
        case Kind::RaceTime:
        case Kind::PlayTime:
        case Kind::PlayTimePerLevel: return false;
        default: return true;
    }
}

std::string InstallMetric::Unit() const {
    switch (kind_) {
        case Kind::LevelsWon:
        case Kind::LevelsReached: return "levels";
        case Kind::AdCompletes:
        case Kind::RewardedAds:
        case Kind::Interstitials: return "ads";
        case Kind::DaysRetained: return "days";
        default: return "seconds";
    }
}

// Pairs each level end with the next level start that has a whole-number index. An end at index 4
// followed by a start at index 5 is a win; followed by a start at index 4 it is a loss.
std::vector<LevelResult> InstallMetric::LevelResults(const InstallAnalytics& install) {
    std::vector<LevelResult> out;
    std::optional<LevelResult> ended;  // a level end still waiting for the next level start
    for (const AnalyticsEvent& e : install.events) {
        if (e.name == mf::AnalyticsSdk::EVENT_LEVEL_END) {
            auto index = IntParam(e, mf::AnalyticsSdk::PARAMETER_INDEX);
            if (!index) continue;
            // A second level end before any start replaces the first, whose outcome then stays out
            // of the results. A missing time is taken as 0 seconds.
            ended = LevelResult{*index, IntParam(e, "time").value_or(0), false};
        } else if (e.name == mf::AnalyticsSdk::EVENT_LEVEL_START && ended) {
            auto index = IntParam(e, mf::AnalyticsSdk::PARAMETER_INDEX);
            // A start without a usable index decides nothing, so the level end keeps waiting for a
            // later one.
            if (!index) continue;
            ended->won = *index > ended->index;
            out.push_back(*ended);
            ended.reset();
        }
    }
    return out;
}

std::optional<double> InstallMetric::Measure(const InstallAnalytics& install) const {
    switch (kind_) {
        // An install with no decided level measures 0 here and stays in the comparison, unlike
        // race time, which has no mean without a win.
        case Kind::LevelsWon: {
            int won = 0;
            for (const auto& level : LevelResults(install)) won += level.won ? 1 : 0;
            return won;
        }
        case Kind::RaceTime: {
            double sum = 0;
            int won = 0;
            for (const auto& level : LevelResults(install))
                if (level.won) {
                    sum += level.raceSeconds;
                    ++won;
                }
            if (won == 0) return std::nullopt;
            return sum / won;
        }
        case Kind::LevelsReached: {
            std::optional<int> highest;
            for (const AnalyticsEvent& e : install.events) {
                if (e.name != mf::AnalyticsSdk::EVENT_LEVEL_START) continue;
                // The first index found is compared with itself, so no starting value is needed.
                if (auto index = IntParam(e, mf::AnalyticsSdk::PARAMETER_INDEX)) highest = std::max(highest.value_or(*index), *index);
            }
            if (!highest) return std::nullopt;
            // Stored indexes count from 0 and the reported level number from 1: a highest index of
            // 6 gives 7.
            return *highest + 1.0;
        }
        case Kind::PlayTime: {
            if (install.events.empty()) return std::nullopt;
            double played = 0;
            for (size_t i = 1; i < install.events.size(); ++i) {
                // Events at 0, 100, 160 and 5000 s have gaps of 100, 60 and 4840 s; the last
                // exceeds the session gap, so 160 s were played. A negative gap, from a clock that
                // went back, adds nothing. A single event gives 0 rather than none.
                const double gap = install.events[i].time - install.events[i - 1].time;
                if (gap >= 0 && gap <= SESSION_GAP_SECONDS) played += gap;
            }
            // Whole seconds: sums of clock readings differ in their last bits with the order of
            // adding, and such noise must not decide ranks.
            return std::floor(played + 0.5);
        }
        case Kind::DaysRetained: {
            if (install.events.empty()) return std::nullopt;
            // The extremes are searched for because events come in stored order, which need not be
            // clock order.
            double first = install.events.front().time, last = first;
            for (const AnalyticsEvent& e : install.events) {
                first = std::min(first, e.time);
                last = std::max(last, e.time);
            }
            // Days are spans of 86400 s from the first event, not calendar dates: a last event
            // 90000 s after the first gives floor(1.04) + 1 = 2.
            return std::floor((last - first) / DAY_SECONDS) + 1;
        }
        case Kind::AdCompletes:
        case Kind::Interstitials:
        case Kind::RewardedAds: {
            int count = 0;
            for (const AnalyticsEvent& e : install.events) {
                if (e.name != AD_COMPLETE) continue;
                if (kind_ == Kind::AdCompletes) {
                    ++count;
                    continue;
                }
                auto placement = StringParam(e, "placement");
                // With no placement set, the rewarded placements all count; otherwise only an
                // exact match does. An event without a text placement is skipped.
                if (placement && (placement_.empty() ? IsRewarded(*placement) : *placement == placement_)) ++count;
            }
            return count;
        }
        case Kind::PlayTimePerLevel: {
            // Only the first and last reading matter, as the differences in between cancel out:
            // starts at 10, 70 and 190 s give (190 - 10) / 2 = 90. Starts without a whole-number
            // time are not counted, which keeps the divisor in step with the readings.
            std::optional<int> first, last;
            int starts = 0;
            for (const AnalyticsEvent& e : install.events) {
                if (e.name != mf::AnalyticsSdk::EVENT_LEVEL_START) continue;
                auto t = IntParam(e, "time");
                if (!t) continue;
                if (!first) first = t;
                last = t;
                ++starts;
            }
            if (starts < 2) return std::nullopt;
            return static_cast<double>(*last - *first) / (starts - 1);
        }
    }
    return std::nullopt;
}

}  // namespace Marrowfen::Ab
