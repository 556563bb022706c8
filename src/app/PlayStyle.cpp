/*
 * Registers the player-style flags during static initialisation, each with a check that returns an
 * empty string for good text and a message for bad. FromOptions later turns the same texts into a
 * PlayStyle, and ReactionDelay makes one wait out of its mean. Checks and conversion both go
 * through Parse, so their bounds have to change together.
 */
#include "app/PlayStyle.hpp"

#include <string>

#include "platform/core/NumberText.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostOptions.hpp"

namespace {

// The check captures the pointer `name`, not its text, so the string must outlive the flag; the
// constants passed below do.
mf::HostFlag ShareFlag(const char* name, const char* meaning) {
    return {name, "P", std::string("autoplay: ") + meaning + " (0 to 1)", [name](const std::string& v) {
                return PlayStyle::Parse(v, 0, 1) ? std::string()
                                                 : std::string(name) + " takes a number from 0 to 1, not '" + v + "'";
            }};
}

const bool registered = [] {
    mf::HostExtensions::AddFlag(
        {PlayStyle::REACTION_FLAG, "S", "autoplay: mean seconds from seeing a need to tapping a key", [](const std::string& v) {
             // The message spells the bounds out, so it changes along with MIN_REACTION and
             // MAX_REACTION.
             return PlayStyle::Parse(v, PlayStyle::MIN_REACTION, PlayStyle::MAX_REACTION)
                        ? std::string()
                        : std::string(PlayStyle::REACTION_FLAG) + " takes seconds from 0.05 to 5, not '" + v + "'";
         }});
    mf::HostExtensions::AddFlag(ShareFlag(PlayStyle::SKILL_FLAG, "share of letter choices that are the bot's own"));
    mf::HostExtensions::AddFlag(ShareFlag(PlayStyle::TAKE_FLAG, "chance of taking a reward or freeze offer"));
    mf::HostExtensions::AddFlag(ShareFlag(PlayStyle::CLAIM_FLAG, "chance of claiming an offered skin"));
    return true;
}();

}  // namespace

std::optional<double> PlayStyle::Parse(const std::string& text, double min, double max) {
    return mf::ParseNumberText(text, min, max);
}

PlayStyle PlayStyle::FromOptions(const mf::HostOptions& options) {
    PlayStyle s;
    if (auto v = options.Value(REACTION_FLAG)) s.reactionSeconds = Parse(*v, MIN_REACTION, MAX_REACTION);
    // letterSkill has no empty state, so a failed parse falls back to 1, its default.
    if (auto v = options.Value(SKILL_FLAG)) s.letterSkill = Parse(*v, 0, 1).value_or(1);
    if (auto v = options.Value(TAKE_FLAG)) s.rewardTakeRate = Parse(*v, 0, 1);
    if (auto v = options.Value(CLAIM_FLAG)) s.skinClaimRate = Parse(*v, 0, 1);
    return s;
}

bool PlayStyle::Given(const mf::HostOptions& options) {
    for (const char* flag : {REACTION_FLAG, SKILL_FLAG, TAKE_FLAG, CLAIM_FLAG})
        if (options.Value(flag)) return true;
    return false;
}

float PlayStyle::ReactionDelay(float botMin, float botMax, float value01) const {
    if (!reactionSeconds) return botMin + (botMax - botMin) * value01;
    // A mean of 0.4 with value01 = 0.25 waits 0.4 * 0.75 = 0.3 s.
    return static_cast<float>(*reactionSeconds * (0.5 + value01));
}
