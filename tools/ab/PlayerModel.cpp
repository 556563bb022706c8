/*
 * Turns a population of player kinds, built in or read from JSON, into single simulated players.
 * The NUMBERS table ties each JSON key to a kind's range, the player's drawn value and the allowed
 * limits, and both Parse and Draw walk it. Drawing depends only on the population and the
 * generator's state, so the same seed gives the same player again.
 */
#include "PlayerModel.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/NumberFormat.hpp"

namespace Marrowfen::Ab {
namespace {

// The member pointers let one loop reach the range in a kind and the matching value in a player.
struct Number {
    const char* name;
    Range PlayerKind::*range;
    double PlayerModel::*value;
    double min, max;
};

// Draw takes one random number per row in this order, so reordering or inserting rows changes the
// players that existing seeds give. The limits are checked only in Parse.
const Number NUMBERS[] = {
    {"reactionSeconds", &PlayerKind::reactionSeconds, &PlayerModel::reactionSeconds, 0.05, 5},
    {"letterSkill", &PlayerKind::letterSkill, &PlayerModel::letterSkill, 0, 1},
    {"rewardTakeRate", &PlayerKind::rewardTakeRate, &PlayerModel::rewardTakeRate, 0, 1},
    {"skinClaimRate", &PlayerKind::skinClaimRate, &PlayerModel::skinClaimRate, 0, 1},
    {"sessionMinutes", &PlayerKind::sessionMinutes, &PlayerModel::sessionMinutes, 0.5, 120},
    {"sessionsPerDay", &PlayerKind::sessionsPerDay, &PlayerModel::sessionsPerDay, 0, 24},
    {"quitPerSession", &PlayerKind::quitPerSession, &PlayerModel::quitPerSession, 0, 10},
    {"quitPerInterstitial", &PlayerKind::quitPerInterstitial, &PlayerModel::quitPerInterstitial, 0, 10},
    {"quitPerLostInRow", &PlayerKind::quitPerLostInRow, &PlayerModel::quitPerLostInRow, 0, 10},
};

// Keeps the top 53 bits and divides by 2^53, so the result is exact, can be 0 and stays below 1.
double Uniform(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) / 9007199254740992.0; }

mf::Error Bad(const std::string& source, const std::string& why) { return {"FormatException", source + ": " + why}; }

}  // namespace

// Adds the risks up and turns the sum into a probability, which keeps it from passing 1 however
// large the counts get. Example: 0.1 per session, 0.05 for each of 2 interstitials and 0.1 for 1
// loss in a row make 0.3, a chance of about 0.26.
double PlayerModel::QuitChance(int interstitials, int lostInRow) const {
    const double hazard = quitPerSession + quitPerInterstitial * interstitials + quitPerLostInRow * lostInRow;
    return 1 - std::exp(-std::max(0.0, hazard));
}

// Each flag is followed by its value as a separate argument. Session length, session count and
// quit rates are not passed to the game.
std::vector<std::string> PlayerModel::GameFlags() const {
    return {"--autoplay-reaction", mf::FormatNumber(reactionSeconds), "--autoplay-skill",  mf::FormatNumber(letterSkill),
            "--autoplay-take-chance",  mf::FormatNumber(rewardTakeRate),  "--autoplay-claim-chance", mf::FormatNumber(skinClaimRate)};
}

// These kinds bypass Parse, so edits here must keep to the limits in NUMBERS by hand. Designated
// initializers must also follow the declaration order of PlayerKind.
Population Population::Default() {
    Population p;
    p.kinds_ = {
        {.name = "keen", .share = 0.3, .reactionSeconds = {0.15, 0.3}, .letterSkill = {0.85, 1},
         .rewardTakeRate = {0.5, 0.9}, .skinClaimRate = {0.6, 1}, .sessionMinutes = {6, 14}, .sessionsPerDay = {2, 4},
         .quitPerSession = {0.02, 0.06}, .quitPerInterstitial = {0.01, 0.04}, .quitPerLostInRow = {0.03, 0.1}},
        {.name = "casual", .share = 0.5, .reactionSeconds = {0.25, 0.5}, .letterSkill = {0.5, 0.85},
         .rewardTakeRate = {0.2, 0.6}, .skinClaimRate = {0.3, 0.7}, .sessionMinutes = {3, 8}, .sessionsPerDay = {1, 2.5},
         .quitPerSession = {0.08, 0.2}, .quitPerInterstitial = {0.03, 0.1}, .quitPerLostInRow = {0.08, 0.25}},
        {.name = "struggling", .share = 0.2, .reactionSeconds = {0.4, 0.9}, .letterSkill = {0.1, 0.5},
         .rewardTakeRate = {0.1, 0.5}, .skinClaimRate = {0.2, 0.6}, .sessionMinutes = {2, 5},
         .sessionsPerDay = {0.5, 1.5}, .quitPerSession = {0.15, 0.35}, .quitPerInterstitial = {0.05, 0.15},
         .quitPerLostInRow = {0.15, 0.4}},
    };
    return p;
}

mf::Result<Population> Population::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return mf::Error{"FileNotFoundException", path + ": cannot read the population file"};
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

mf::Result<Population> Population::Parse(const std::string& text, const std::string& source) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line turns into an error.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return Bad(source, "not a JSON object");
    // Unknown members are refused, so a misspelt key is reported rather than silently ignored.
    for (const auto& [key, value] : doc.items())
        if (key != "kinds") return Bad(source, "unknown member '" + key + "'; a population has only \"kinds\"");
    if (!doc.contains("kinds") || !doc["kinds"].is_array() || doc["kinds"].empty())
        return Bad(source, "\"kinds\" must be a non-empty list of player kinds");
    Population p;
    double total = 0;
    const PlayerKind defaults;
    for (const auto& item : doc["kinds"]) {
        // Kinds are appended only at the end of the loop body, so size plus 1 is this item's
        // position from 1.
        const std::string where = "kind " + std::to_string(p.kinds_.size() + 1);
        if (!item.is_object()) return Bad(source, where + " is not an object");
        // Members that the item leaves out keep the defaults of PlayerKind.
        PlayerKind kind = defaults;
        for (const auto& [key, value] : item.items()) {
            if (key == "name") {
                if (!value.is_string()) return Bad(source, where + ": \"name\" must be text");
                kind.name = value.get<std::string>();
                continue;
            }
            if (key == "share") {
                if (!value.is_number() || !(value.get<double>() >= 0) || !std::isfinite(value.get<double>()))
                    return Bad(source, where + ": \"share\" must be a number of at least 0");
                kind.share = value.get<double>();
                continue;
            }
            const Number* number = nullptr;
            for (const Number& n : NUMBERS)
                if (key == n.name) number = &n;
            if (!number) return Bad(source, where + ": unknown member '" + key + "'");
            if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
                return Bad(source, where + ": \"" + key + "\" must be a range [low, high]");
            const Range range{value[0].get<double>(), value[1].get<double>()};
            // Equal ends are allowed and fix the value. For letterSkill, [0.5, 1.2] is refused
            // because 1.2 is above the limit of 1.
            if (!(range.low <= range.high) || range.low < number->min || range.high > number->max)
                return Bad(source, where + ": \"" + key + "\" must be a range within [" + mf::FormatNumber(number->min) +
                                       ", " + mf::FormatNumber(number->max) + "] with low <= high");
            kind.*(number->range) = range;
        }
        if (kind.name.empty()) kind.name = "kind-" + std::to_string(p.kinds_.size() + 1);
        total += kind.share;
        p.kinds_.push_back(std::move(kind));
    }
    // Single shares may be 0, but Draw needs a positive total to choose by weight.
    if (!(total > 0)) return Bad(source, "the kinds' shares add up to 0");
    return p;
}

// Picks a kind by weight, then a value within each of its ranges. Shares need not add up to 1,
// since the pick is scaled by their total. With shares 0.3, 0.5 and 0.2, a pick of 0.6 passes the
// first kind, leaves 0.3 and lands in the second.
PlayerModel Population::Draw(std::mt19937_64& rng) const {
    double total = 0;
    for (const auto& k : kinds_) total += k.share;
    double pick = Uniform(rng) * total;
    // The last kind is the fallback when rounding in the subtractions leaves the pick just past
    // the end. This needs a non-empty list, which Default and Parse both provide.
    const PlayerKind* kind = &kinds_.back();
    for (const auto& k : kinds_) {
        if (pick < k.share) {
            kind = &k;
            break;
        }
        pick -= k.share;
    }
    PlayerModel model;
    model.kind = kind->name;
    for (const Number& n : NUMBERS) {
        const Range r = kind->*(n.range);
        // A range with equal ends still uses up a random number, so the values drawn after it do
        // not shift.
        model.*(n.value) = r.low + (r.high - r.low) * Uniform(rng);
    }
    return model;
}

}  // namespace Marrowfen::Ab
