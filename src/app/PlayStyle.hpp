#pragma once
// How the autoplay bot plays when it stands in for one particular player (the A/B tools'
// simulated players give these on the command line; a plain --autoplay run gives none):
//   --autoplay-reaction S  mean seconds from seeing a need to tapping a key; each tap waits
//                          between half and one and a half times that
//   --autoplay-skill P     0..1: the share of letter choices that are the bot's own; the rest
//                          are letters drawn at random, as a player who misreads the course
//   --autoplay-take-chance P  0..1: the chance of taking a reward or freeze offer when it shows
//   --autoplay-claim-chance P 0..1: the chance of claiming the skin the skin panel offers
// Every draw comes from the engine's seeded random numbers, so a seed still fixes the run.
#include <optional>
#include <string>

namespace mf {
struct HostOptions;
}

struct PlayStyle {
    static constexpr const char* REACTION_FLAG = "--autoplay-reaction";
    static constexpr const char* SKILL_FLAG = "--autoplay-skill";
    static constexpr const char* TAKE_FLAG = "--autoplay-take-chance";
    static constexpr const char* CLAIM_FLAG = "--autoplay-claim-chance";
    static constexpr double MIN_REACTION = 0.05, MAX_REACTION = 5;
    // The bot's own mean reaction (AutoPlay's 0.15 to 0.45 s).
    static constexpr double BOT_REACTION = 0.3;

    std::optional<double> reactionSeconds;  // none: the bot's own reaction times
    double letterSkill = 1;
    std::optional<double> rewardTakeRate;   // none: the bot's own rule
    std::optional<double> skinClaimRate;    // none: as the policy decides

    // From the flags given; flags are checked when the command line is read, so a value here
    // is always in range.
    static PlayStyle FromOptions(const mf::HostOptions& options);
    // Whether any of the flags was given (they ask for the bot, as --autoplay does).
    static bool Given(const mf::HostOptions& options);
    // A reaction delay: 0.5 to 1.5 times the style's mean, or the bot's own range without one.
    float ReactionDelay(float botMin, float botMax, float value01) const;
    // The number a flag's text gives, or none when it is not a finite number in [min, max].
    static std::optional<double> Parse(const std::string& text, double min, double max);
};
