// An hour of play from a fresh start, the bot acting only through screen taps: every screen the
// game shows on the way is passed, the save follows the wins, and the letter keys can be tapped
// in every race, the races after jump goals included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShippedGame.hpp"
#include "app/StallWatchdog.hpp"
#include "persistence/SaveData.hpp"
#include "platform/ui/TapCheck.hpp"

namespace mf::test {
namespace {

// Under the sanitizers a frame costs some twenty times as much: a quarter of the hour still
// passes the skin panel several times.
#if defined(__SANITIZE_ADDRESS__)
constexpr double PLAY_SECONDS = 900;
constexpr int LEVELS_AT_LEAST = 15;
#else
constexpr double PLAY_SECONDS = 3600;
constexpr int LEVELS_AT_LEAST = 60;
#endif
constexpr int SEED = 1;

class HourOfPlayTest : public ShippedGame {};

TEST_F(HourOfPlayTest, TheBotPassesEveryScreenAndTheKeysAreTappableInEveryLevel) {
    ASSERT_TRUE(Start({"--autoplay", "--ad-consent", "applies"}, SEED));
    std::vector<AutoPlay::Finish> finishes;
    bot->onFinish = [&](const AutoPlay::Finish& f) { finishes.push_back(f); };
    Storage& storage = *engine.FindModule<Storage>();
    // A level that never ends, or a screen nobody can answer, fails the run with its level, its
    // screen and the seed.
    auto& watchdog = engine.AddModule<Orbel::StallWatchdog>();

    Ref<SceneObject> level;
    int levelNumber = -1, levels = 0, wins = 0, jumpLevels = 0, jumpsThenChecked = 0;
    double levelSince = 0;
    bool keysChecked = false, afterJump = false, launched = false;
    std::vector<std::string> failures;
    auto now = [&] { return engine.time().unscaledTime; };
    PlayUntil(
        [&] {
            GameManager* gm = gameManager();
            SceneObject* current = gm ? gm->levelObj() : nullptr;
            if (current && current != level.Get()) {
                // A new level: the save on disk already holds its number, one more after a win.
                const int saved = Orbel::SaveData::Load(storage).levelIndex;
                if (saved != gm->level()) failures.push_back("the save holds level " + std::to_string(saved) + ", not " + std::to_string(gm->level()));
                if (levelNumber >= 0) {
                    ++levels;
                    const bool won = gm->level() == levelNumber + 1;
                    wins += won;
                    if (!won && gm->level() != levelNumber)
                        failures.push_back("level " + std::to_string(levelNumber) + " was followed by " + std::to_string(gm->level()));
                    afterJump = launched && won;
                    jumpLevels += launched;
                }
                level = current;
                levelNumber = gm->level();
                levelSince = now();
                keysChecked = false;
                launched = false;
            }
            PlayerObj* p = racer();
            if (p && p->launched()) launched = true;
            if (p && !keysChecked && now() - levelSince > 2 && !p->raceRun() && PanelPlayer::ScreenName(engine) == "race") {
                keysChecked = true;
                jumpsThenChecked += afterJump;
                for (char c = 'A'; c <= 'Z'; ++c) {
                    SceneObject* key = Key(c);
                    TapCheck check = key ? TapCheck::Of(engine, events(), *key) : TapCheck{};
                    if (!check.ok())
                        failures.push_back("level " + std::to_string(levelNumber) + (afterJump ? " (after a jump goal)" : "") +
                                           ": the key " + c + " " + (key ? check.Describe() : "is missing"));
                }
            }
            if (watchdog.stalled()) {
                failures.push_back(watchdog.stall()->ToString());
                return true;
            }
            return !failures.empty() && failures.size() > 20;
        },
        PLAY_SECONDS);

    for (const std::string& f : failures) ADD_FAILURE() << f;
    EXPECT_GE(levels, LEVELS_AT_LEAST);
    EXPECT_GE(watchdog.levelsEnded(), levels) << "the watchdog saw the levels end";
    // One progress line per level; the last level may have ended without its successor yet.
    EXPECT_GE(static_cast<int>(finishes.size()), levels);
    EXPECT_LE(static_cast<int>(finishes.size()), levels + 1);
    EXPECT_EQ(Orbel::SaveData::Load(storage).levelIndex, wins) << "from a fresh start the level number counts the wins";
    EXPECT_GT(wins, levels / 2);
    const PanelPlayer::Counts& counts = bot->panels().counts();
    EXPECT_EQ(counts.consentAccepts, 1);
    EXPECT_GT(counts.skinDeclines, 0) << "the skin panel was answered";
    EXPECT_GT(counts.adCloses, 0);
    EXPECT_EQ(counts.blocked, 0) << "every control the bot wanted could be tapped";
    EXPECT_GT(jumpLevels, 0);
    EXPECT_GT(jumpsThenChecked, 0) << "the keys were checked in races after jump goals";
    int blocked = 0;
    for (const auto& f : finishes) blocked += f.blockedTaps;
    EXPECT_EQ(blocked, 0) << "a key the bot wanted in a race could not be tapped";
}

}  // namespace
}  // namespace mf::test
