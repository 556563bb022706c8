#pragma once
// A simulated player, drawn per install, for A/B simulations that should see players who differ.
// The model says how a player plays (the game's own bot does the playing, through the screen,
// with these settings) and how long they keep coming back:
//   reactionSeconds   mean time from seeing a need to tapping the key
//   letterSkill       0..1: the share of letter choices that are the bot's own; the rest are
//                     random letters, as a player who does not read the course
//   rewardTakeRate    0..1: the chance of taking a reward or freeze offer when it shows
//   skinClaimRate     0..1: the chance of claiming a skin the skin panel offers
//   sessionMinutes    mean length of a session
//   sessionsPerDay    mean number of sessions on a day the player still plays
//   quitPerSession    base chance of never coming back, after any session
//   quitPerInterstitial, quitPerLostInRow
//                     how much each interstitial seen in the session, and each level lost in a
//                     row at its end, add to the hazard of quitting: P(quit) = 1 - exp(-hazard)
// A population is a list of player kinds with their shares; each kind gives every number as a
// range [low, high] that an install draws from uniformly, so no two installs play alike.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Result.hpp"

namespace Marrowfen::Ab {

struct PlayerModel {
    std::string kind;
    double reactionSeconds = 0.3;
    double letterSkill = 1;
    double rewardTakeRate = 0.5;
    double skinClaimRate = 0.5;
    double sessionMinutes = 6;
    double sessionsPerDay = 2;
    double quitPerSession = 0.1;
    double quitPerInterstitial = 0.05;
    double quitPerLostInRow = 0.15;

    // The hazard of quitting after a session with these interstitials and this lost streak.
    double QuitChance(int interstitials, int lostInRow) const;
    // The game flags that make the bot play as this player.
    std::vector<std::string> GameFlags() const;
};

struct Range {
    double low = 0, high = 0;
};

struct PlayerKind {
    std::string name;
    double share = 1;
    Range reactionSeconds{0.2, 0.4}, letterSkill{0.8, 1}, rewardTakeRate{0.3, 0.7}, skinClaimRate{0.3, 0.7},
        sessionMinutes{4, 8}, sessionsPerDay{1, 3}, quitPerSession{0.05, 0.15}, quitPerInterstitial{0.02, 0.08},
        quitPerLostInRow{0.05, 0.2};
};

class Population {
public:
    // The built-in mix (tools/ab/README.md lists it): keen, casual and struggling players.
    static Population Default();
    // A population file: {"kinds": [{"name": ..., "share": ..., "<number>": [low, high], ...}]};
    // a number left out takes the default kind's range. Unknown members, ranges out of their
    // bounds or shares that do not add up to a positive total are refused with the reason.
    static mf::Result<Population> Load(const std::string& path);
    static mf::Result<Population> Parse(const std::string& text, const std::string& source);

    // The player of one install, from a generator seeded for that install.
    PlayerModel Draw(std::mt19937_64& rng) const;
    const std::vector<PlayerKind>& kinds() const { return kinds_; }

private:
    std::vector<PlayerKind> kinds_;
};

}  // namespace Marrowfen::Ab
