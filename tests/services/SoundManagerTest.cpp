/*
 * Plays generated WAV clips through a SoundManager on a hand-stepped engine and checks what the
 * channels' AudioSources are doing afterwards. The fixture adds the manager to an inactive object,
 * so a test can set its fields before Start() activates it and the channels are built. From then
 * on Tick() carries time: the engine frame settles loads and advances sources, then the manual
 * update starts, fades or stops them. Channels are found by name among the holder's children, so
 * the checks read the sources themselves and not only the manager's account. The last test builds
 * its own engine and loads the game's shipped clips.
 */
#include "services/SoundManager.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "platform/audio/AsyncResourceLoader.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/TestWav.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace Orbel {
namespace {

constexpr float STEP = 0.125f;  // exact in binary, so delays and fades land on whole steps

class SoundManagerTest : public mf::test::EngineFixture {
protected:
    SoundManagerTest() {
        // Each length is a multiple of STEP, so these clips end on a step: Short lasts two, Half
        // four, One eight.
        for (auto [name, seconds] : {std::pair{"A", 4.0}, {"B", 4.0}, {"Short", 0.25}, {"Half", 0.5},
                                     {"One", 1.0}, {"OneHalf", 1.5}, {"Two", 2.0}, {"Loop", 0.5}})
            mf::test::WriteFile(dir / "Sound" / (std::string(name) + ".wav"), mf::test::SineWav(seconds));
        // Exists but loads as a TextAsset, for the case where a name leads to something other than
        // a clip.
        mf::test::WriteFile(dir / "Sound" / "Note.txt", "words");
        engine.AddModule<mf::AsyncResourceLoader>(dir.str(), true);
        engine.AddModule<mf::AudioSystem>(false);
        holder = scene().CreateObject("Sound");
        // Inactive first, so that the manager does not build its channels before a test has set
        // fields such as seChannelCount or masterVolume.
        holder->SetActive(false);
        sound = holder->AddComponent<SoundManager>();
        sound->assetRootPath = "Sound";
        // Leaves ManualUpdate() as the one thing that moves delays and fades, so a Tick is exactly
        // one step of them.
        sound->autoUpdate = false;
    }
    void Start() { holder->SetActive(true); }

    // One frame (loads settle and sources advance at its end), then the manager's update.
    void Tick(int n = 1) {
        // The order decides the counts in the tests. An uncached clip loads during the first frame
        // and starts at time 0 in the update after it, so after Tick(2) it has played one step,
        // not two.
        for (int i = 0; i < n; ++i) {
            engine.Frame(STEP);
            sound->ManualUpdate(STEP);
        }
    }
    // Gives nullptr for an unknown channel. ClipOn() allows for that; LevelOf() needs a channel
    // that exists.
    mf::AudioSource* Source(const std::string& channel) {
        for (const auto& child : holder->children())
            if (child->name() == channel) return child->GetComponent<mf::AudioSource>();
        return nullptr;
    }
    // A missing channel, one without a clip and one that has stopped all read as "", so an empty
    // name means silence and not necessarily a cleared clip.
    std::string ClipOn(const std::string& channel) {
        auto* s = Source(channel);
        return s && s->clip() && s->isPlaying() ? s->clip()->name() : "";
    }
    // Turns the source's actual volume back into dB, so the master and SE levels are already part
    // of the result.
    float LevelOf(const std::string& channel) { return SoundManager::ToDecibel(Source(channel)->volume()); }

    mf::test::TempDir dir;
    mf::SceneObject* holder = nullptr;
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, DecibelConversions) {
    EXPECT_FLOAT_EQ(SoundManager::ToDecibel(1), 0.0f);
    // Zero and negative volumes have no finite logarithm; they give the lowest finite float, so no
    // infinity or NaN gets into later sums.
    EXPECT_EQ(SoundManager::ToDecibel(0), -3.4028235e38f);
    EXPECT_EQ(SoundManager::ToDecibel(-1), -FLT_MAX);
    // 20 dB is a factor of ten in amplitude: 10^(-20/20) = 0.1.
    EXPECT_FLOAT_EQ(SoundManager::FromDecibel(-20), 0.1f);
    EXPECT_FLOAT_EQ(SoundManager::FromDecibel(0), 1.0f);
}

TEST_F(SoundManagerTest, CreationBuildsNamedChannelsAndSetsTheInstance) {
    // Must be set before Start(), which builds the channels. The two BGM channels come first
    // whatever this count is.
    sound->seChannelCount = 3;
    Start();
    EXPECT_EQ(SoundManager::Instance(), sound);
    std::vector<std::string> names;
    for (const auto& child : holder->children()) names.push_back(child->name());
    EXPECT_EQ(names, (std::vector<std::string>{"BgmChannel0", "BgmChannel1", "SeChannel0", "SeChannel1", "SeChannel2"}));
    scene().Destroy(holder);
    // The destruction gets a frame to take effect before Instance() is read.
    StepFrames(1);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST_F(SoundManagerTest, PlaySeOfAPlayingNameRestartsItOnTheSameChannel) {
    Start();
    sound->PlaySe("Two");
    sound->PlaySe("One");
    Tick(4);
    ASSERT_EQ(ClipOn("SeChannel1"), "One");
    EXPECT_GT(Source("SeChannel1")->time(), 0.0f);
    sound->PlaySe("One");  // stopSame: SeChannel2 and 3 are idle, but the same channel is taken
    Tick();
    EXPECT_EQ(ClipOn("SeChannel1"), "One");
    // One STEP and not five: the cached clip went back to 0 at the call and the frame then
    // advanced it once.
    EXPECT_NEAR(Source("SeChannel1")->time(), STEP, 1e-4f);
    EXPECT_EQ(ClipOn("SeChannel2"), "");
    sound->PlaySe("One", 0, false, /*stopSame*/ false);
    Tick();
    EXPECT_EQ(ClipOn("SeChannel2"), "One");
}

TEST_F(SoundManagerTest, AFifthOneShotReplacesTheEarliestExpectedEnd) {
    Start();
    // Cached clips have a known length at the request, so the second round can be ranked by real
    // end times.
    for (const char* clip : {"Two", "One", "Half", "OneHalf"}) sound->PlaySe(clip);  // load them
    Tick(2);
    sound->StopAllSe();
    // In channel order these end after 2, 0.5, 1.5 and 1 s. The earliest is neither the first nor
    // the last channel, so a choice by position would fail the check.
    for (const char* clip : {"Two", "Half", "OneHalf", "One"}) sound->PlaySe(clip);
    Tick();
    sound->PlaySe("Short");
    Tick();
    EXPECT_EQ(ClipOn("SeChannel1"), "Short");  // "Half" was to end first
    for (const char* ch : {"SeChannel0", "SeChannel2", "SeChannel3"}) EXPECT_NE(ClipOn(ch), "Short") << ch;
}

TEST_F(SoundManagerTest, AOneShotStillLoadingCountsAsEndingAtItsRequest) {
    Start();
    for (const char* clip : {"Two", "OneHalf", "One"}) sound->PlaySe(clip);  // load them
    Tick(2);
    sound->StopAllSe();
    for (const char* clip : {"Two", "OneHalf", "One"}) sound->PlaySe(clip);
    Tick(2);
    // Counted from the second round, this request comes at 0.25 s and is booked to end at 0.25 s.
    // The earliest of the others, One, ends at 1 s, so the next sound takes SeChannel3.
    sound->PlaySe("Half");  // not cached yet: expected to end now, before the three above
    Tick(2);
    ASSERT_EQ(ClipOn("SeChannel3"), "Half");
    sound->PlaySe("Short");
    Tick();
    EXPECT_EQ(ClipOn("SeChannel3"), "Short");
}

TEST_F(SoundManagerTest, EveryChannelLoopingRefusesANewSe) {
    Start();
    // stopSame must be false here: otherwise each request would restart Loop on the channel it
    // already has and three channels would stay free.
    for (int i = 0; i < 4; ++i) sound->PlaySe("Loop", 0, /*loop*/ true, /*stopSame*/ false);
    Tick(2);
    // A looping sound has no expected end, so there is no channel to take over.
    sound->PlaySe("Short");
    Tick(2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ClipOn("SeChannel" + std::to_string(i)), "Loop");
    EXPECT_FALSE(sound->IsClipCached("Short"));  // dropped before the cache was asked
    sound->StopAllLoopSe();
    Tick();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ClipOn("SeChannel" + std::to_string(i)), "");
}

TEST_F(SoundManagerTest, CrossFadeFromAToBWithFadeOutOneFadeInOneOverlapHalf) {
    Start();
    sound->PlayBgm("A");
    Tick(2);
    ASSERT_EQ(ClipOn("BgmChannel0"), "A");
    sound->PlayBgm("B", 0, true, /*fadeOut*/ 1, /*fadeIn*/ 1, /*overlap*/ 0.5f);
    // The name follows the request at once, although A is still the one heard for the next half
    // second.
    EXPECT_EQ(sound->BgmName(), "B");
    // After each step of 1/8 s: A's and B's levels in dB (nullopt: not playing). B starts on the
    // first update after its 0.5 s delay has run out, rising 80 dB per second.
    struct Row {
        float t;
        std::optional<float> a, b;
    };
    // A falls 80 dB in 1 s, which is 10 dB a step, and counts as ended on reaching -80 at 1.0 s.
    // B's first level is -70 because the update that starts it also applies one step of its rise.
    // The two meet at -60 at 0.75 s, and B stays at 0 from 1.5 s on.
    const std::vector<Row> table = {
        {0.125f, -10, {}}, {0.25f, -20, {}},  {0.375f, -30, {}}, {0.5f, -40, {}},    {0.625f, -50, -70},
        {0.75f, -60, -60}, {0.875f, -70, -50}, {1.0f, {}, -40},  {1.125f, {}, -30},  {1.25f, {}, -20},
        {1.375f, {}, -10}, {1.5f, {}, 0},      {1.625f, {}, 0},  {2.0f, {}, 0},
    };
    float t = 0;
    for (const Row& row : table) {
        // Rows may lie more than one step apart: from 1.625 to 2.0 this runs three ticks. The
        // small margin keeps a rounded time from costing an extra tick.
        while (t < row.t - 1e-4f) {
            Tick();
            t += STEP;
        }
        SCOPED_TRACE("t = " + std::to_string(row.t));
        // An empty level demands that the track is not playing, so a source left running at an
        // inaudible volume would fail here.
        ASSERT_EQ(ClipOn("BgmChannel0") == "A", row.a.has_value());
        if (row.a) {
            EXPECT_NEAR(LevelOf("BgmChannel0"), *row.a, 1e-3f);
        }
        ASSERT_EQ(ClipOn("BgmChannel1") == "B", row.b.has_value());
        if (row.b) {
            EXPECT_NEAR(LevelOf("BgmChannel1"), *row.b, 1e-3f);
        }
    }
    EXPECT_TRUE(sound->BgmPlaying());
    EXPECT_TRUE(sound->BgmLooping());
}

TEST_F(SoundManagerTest, PlayingTheCurrentTrackAgainChangesNothing) {
    Start();
    sound->PlayBgm("A");
    Tick(3);
    float before = Source("BgmChannel0")->time();
    sound->PlayBgm("A");
    Tick();
    EXPECT_EQ(ClipOn("BgmChannel0"), "A");
    // Exactly one step further on: the second request neither restarted the track nor held it up.
    EXPECT_NEAR(Source("BgmChannel0")->time(), before + STEP, 1e-4f);
    EXPECT_EQ(ClipOn("BgmChannel1"), "");
    // With no fade and no overlap the old channel is silent by the next update, so a restart does
    // not leave two copies of A playing.
    sound->PlayBgm("A", 0, true, 0, 0, 0, /*ignoreSame*/ false);  // restarts on the other channel
    Tick();
    EXPECT_EQ(ClipOn("BgmChannel1"), "A");
    EXPECT_EQ(ClipOn("BgmChannel0"), "");
}

TEST_F(SoundManagerTest, ReservedBgmStartsWhenAOneShotEnds) {
    Start();
    sound->PlayBgm("Short", 0, /*loop*/ false);
    Tick(2);
    ASSERT_EQ(ClipOn("BgmChannel0"), "Short");
    // Changes the reported name but not the sound; the track waits until the current one is no
    // longer playing.
    sound->ReserveBgm("B");
    EXPECT_EQ(sound->BgmName(), "B");
    EXPECT_EQ(ClipOn("BgmChannel0"), "Short");  // left untouched
    // -1 means it never happened within the ten ticks, so a missing end or start fails the
    // comparisons below.
    int shortEnded = -1, bStarted = -1;
    for (int tick = 1; tick <= 10; ++tick) {
        Tick();
        bool shortPlays = ClipOn("BgmChannel0") == "Short";
        bool bPlays = ClipOn("BgmChannel1") == "B";
        // Unlike a cross fade, a reserved track may not overlap the one before it, so this is
        // checked on every tick.
        EXPECT_FALSE(shortPlays && bPlays) << "tick " << tick;
        if (!shortPlays && shortEnded < 0) shortEnded = tick;
        if (bPlays && bStarted < 0) bStarted = tick;
    }
    // Short has played one of its two steps; B is let go by the update that sees Short end and
    // starts at the next one.
    EXPECT_EQ(shortEnded, 1);
    EXPECT_EQ(bStarted, 2);
}

TEST_F(SoundManagerTest, ReservedBgmWaitsForALoopingTrackToBeStopped) {
    Start();
    sound->PlayBgm("Loop");
    Tick(2);
    sound->ReserveBgm("B");
    Tick(24);  // 3 s: the loop goes round six times
    EXPECT_EQ(ClipOn("BgmChannel0"), "Loop");
    EXPECT_EQ(ClipOn("BgmChannel1"), "");
    // Stops the source behind the manager's back, because StopBgm() would drop the reservation as
    // well. The first update then notices the silence and the second starts B.
    Source("BgmChannel0")->Stop();
    Tick(2);
    EXPECT_EQ(ClipOn("BgmChannel1"), "B");
}

TEST_F(SoundManagerTest, AStopOrASwitchWhileATrackIsReservedEndsWhatPlaysAndDropsTheReservation) {
    // Both cases run on one manager. The second may therefore begin on either BGM channel, which
    // is why the checks join the two channels instead of naming one.
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "StopBgm" : "PlayBgm");
        Start();
        sound->PlayBgm("Loop");
        Tick(2);
        sound->ReserveBgm("B");
        Tick();
        if (stop)
            sound->StopBgm(0.5f);
        else
            sound->PlayBgm("A", 0, true, 0.5f);
        // What the two channels play, in channel order, with "" for a silent one.
        auto heard = [&] { return ClipOn("BgmChannel0") + ClipOn("BgmChannel1"); };
        bool bPlayed = false;
        // 32 ticks are 4 s, well past the 0.5 s fade, so a reservation that survived would have
        // time to start. A is 4 s long itself but loops, so it is still heard at the end.
        for (int tick = 0; tick < 32; ++tick) {
            Tick();
            // Checked on each tick, so that even a short appearance of B is caught. No other clip
            // used here has a capital B in its name.
            bPlayed |= heard().find('B') != std::string::npos;
        }
        EXPECT_FALSE(bPlayed);
        EXPECT_EQ(heard(), stop ? "" : "A");
        EXPECT_EQ(sound->BgmPlaying(), !stop);
        // Silences the channels so that the second case does not start with the first one's
        // sounds.
        sound->StopAll(true);
        Tick();
    }
}

TEST_F(SoundManagerTest, StopSeWithoutADurationEndsTheSoundAtTheNextUpdate) {
    Start();
    sound->PlaySe("Two");
    sound->PlaySe("One");
    Tick(2);
    sound->StopSe("Two");
    // The call itself leaves the source playing; it is the update that stops it.
    EXPECT_EQ(ClipOn("SeChannel0"), "Two");
    sound->ManualUpdate(0);  // even a zero step ends it
    EXPECT_EQ(ClipOn("SeChannel0"), "");
    EXPECT_EQ(ClipOn("SeChannel1"), "One");
}

TEST_F(SoundManagerTest, AFadeOutEndsASoundWhoseOwnLevelIsBelowSilence) {
    // -90 dB plays because the master level lifts it to -70; a fade towards -80 from -90 would
    // be a rise, so it ends at the next update instead of never.
    sound->masterVolume = 20;
    Start();
    sound->PlaySe("Two", -90);
    sound->PlaySe("One", -40);
    Tick(2);
    ASSERT_EQ(ClipOn("SeChannel0"), "Two");
    sound->StopSe("Two", 1.0f);
    sound->StopSe("One", 1.0f);
    Tick();
    EXPECT_EQ(ClipOn("SeChannel0"), "");
    EXPECT_EQ(ClipOn("SeChannel1"), "One");  // an ordinary fade takes its second
    // The fade runs on the sound's own level, from -40 to -80, and the master level is added on
    // top: 20 - 45 = -25.
    EXPECT_NEAR(LevelOf("SeChannel1"), 20 - 40 - 5, 1e-3f);  // 40 dB over 1 s: 5 dB a step
}

TEST_F(SoundManagerTest, SilenceLevelRefusesAndJustAboveItPlays) {
    Start();
    sound->PlaySe("One", -80);
    Tick(2);
    EXPECT_EQ(ClipOn("SeChannel0"), "");
    // The refusal comes before the clip is requested, so no load is started for a sound nobody
    // could hear.
    EXPECT_FALSE(sound->IsClipCached("One"));
    sound->PlaySe("One", -79.9f);
    Tick(2);
    EXPECT_EQ(ClipOn("SeChannel0"), "One");
    EXPECT_NEAR(LevelOf("SeChannel0"), -79.9f, 1e-3f);
    sound->seVolume = -10;  // applied at the next update
    Tick();
    // The sum is now below -80, yet the source still takes the new level: this sound was accepted
    // before the change.
    EXPECT_NEAR(LevelOf("SeChannel0"), -89.9f, 1e-3f);
}

TEST_F(SoundManagerTest, CacheDropsTheLeastRecentlyRequestedUnheldClipAbove32) {
    // One file more than the limit of 32. At 0.05 s each clip is shorter than a step, so it is
    // over within the first frame after it starts.
    for (int i = 0; i < 33; ++i) mf::test::WriteFile(dir / "Sound" / ("c" + std::to_string(i) + ".wav"), mf::test::SineWav(0.05));
    Start();
    for (int i = 0; i < 32; ++i) {
        sound->PlaySe("c" + std::to_string(i));
        Tick(2);  // loaded, played and ended (0.05 s)
    }
    EXPECT_EQ(sound->CachedClipCount(), 32u);
    sound->PlaySe("c32");
    // The entry is made at the request, but trimming waits for the update, so the count may stand
    // above the limit for a while.
    EXPECT_EQ(sound->CachedClipCount(), 33u);
    Tick();
    EXPECT_EQ(sound->CachedClipCount(), 32u);
    EXPECT_FALSE(sound->IsClipCached("c0"));
    EXPECT_TRUE(sound->IsClipCached("c1"));
    // A held clip is skipped: c1 loops on a channel, so c2 goes next.
    sound->PlaySe("c1", 0, true);
    // c0 was dropped above, so this is a new entry, the 33rd, and forces another clip out.
    sound->PlaySe("c0");
    Tick(2);
    EXPECT_TRUE(sound->IsClipCached("c1"));
    EXPECT_FALSE(sound->IsClipCached("c2"));
    EXPECT_EQ(sound->CachedClipCount(), 32u);
}

TEST_F(SoundManagerTest, MutingKeepsWhatPlaysAndRefusesNewRequests) {
    Start();
    sound->PlayBgm("A");
    Tick(2);
    sound->SetMuted(true);
    Tick(2);
    EXPECT_EQ(ClipOn("BgmChannel0"), "A");
    sound->PlayBgm("B");
    sound->PlaySe("One");
    Tick(2);
    // The refused request must not touch the name either, or the manager would report a track that
    // never started.
    EXPECT_EQ(sound->BgmName(), "A");
    EXPECT_EQ(ClipOn("SeChannel0"), "");
    sound->StopBgm(0);  // stop calls still work
    Tick();
    EXPECT_FALSE(sound->BgmPlaying());
}

TEST_F(SoundManagerTest, ClipsThatCannotLoadAreLoggedAndPlayNothing) {
    Start();
    mf::LogCapture log;
    sound->PlaySe("Missing");
    sound->PlaySe("Note");
    // Asked before any tick, while the load is still pending. One loading name in the list is
    // enough, even next to one that was never requested.
    EXPECT_TRUE(sound->IsAnyClipLoading({"Other", "Missing"}));
    Tick(2);
    EXPECT_FALSE(sound->IsClipLoading("Missing"));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Exception, "Exception: can't load asset name=Missing"));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Exception, "Exception: the asset is not AudioClip type=TextAsset"));
    EXPECT_EQ(ClipOn("SeChannel0"), "");
    EXPECT_EQ(ClipOn("SeChannel1"), "");
    // Empties the capture so that the check below sees only what the second request logs.
    log.Clear();
    sound->PlaySe("Missing");  // the failed clip stays cached: nothing happens, nothing is logged
    Tick(2);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(sound->IsClipCached("Missing"));
}

TEST_F(SoundManagerTest, DisposeStopsEverythingAndLaterCallsDoNothing) {
    Start();
    sound->PlayBgm("A");
    sound->PlaySe("One");
    Tick(2);
    sound->Dispose();
    // StepFrames() and not Tick(), so the channels are removed without another manager update.
    StepFrames(1);
    EXPECT_TRUE(holder->children().empty());
    EXPECT_EQ(sound->CachedClipCount(), 0u);
    sound->PlayBgm("B");
    sound->PlaySe("Two");
    sound->ManualUpdate(STEP);
    EXPECT_FALSE(sound->BgmPlaying());
}

TEST_F(SoundManagerTest, UpdatesItselfEveryFrameOnScaledTime) {
    // Set before Start(); no test code calls ManualUpdate() here, so whatever plays was started by
    // the manager's own update.
    sound->autoUpdate = true;
    Start();
    sound->PlaySe("One");
    StepFrames(3);
    EXPECT_EQ(ClipOn("SeChannel0"), "One");
    sound->PlaySe("Two", 0, false, true, 1, /*delay*/ 0.1f);
    engine.time().timeScale = 0;  // the delay waits for game time
    // Twenty frames would be far longer than the 0.1 s delay if it ran on unscaled time.
    StepFrames(20);
    EXPECT_EQ(ClipOn("SeChannel1"), "");
    engine.time().timeScale = 1;
    StepFrames(10);
    EXPECT_EQ(ClipOn("SeChannel1"), "Two");
}

}  // namespace
}  // namespace Orbel

namespace Orbel {
namespace {

TEST(SoundManagerShippedClips, TheGamesOwnClipsLoadAndPlay) {
    mf::Engine engine(7);
    // Ties the real clock to the engine's own time, so the result does not depend on how fast the
    // machine runs the frames.
    engine.time().realClock = [&engine] { return engine.time().unscaledTime; };
    // The macro has to be a string literal from the build, since it is joined to "/assets" at
    // compile time.
    engine.AddModule<mf::AsyncResourceLoader>(MARROWFEN_SOURCE_DIR "/assets", true);
    engine.AddModule<mf::AudioSystem>(false);
    auto* holder = engine.scene().CreateObject("Sound");
    holder->SetActive(false);
    auto* sound = holder->AddComponent<SoundManager>();
    sound->assetRootPath = "Audio";
    holder->SetActive(true);
    // In place before the first request, so a clip that is missing or of the wrong type shows up
    // as a log line.
    mf::LogCapture log;
    sound->PlayBgm("Music");
    for (const char* se : {"Swap", "Gem", "Goal"}) sound->PlaySe(se);
    for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
    // GoogleTest evaluates the streamed message only on failure, so front() is never called on an
    // empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Lines().front();
    EXPECT_TRUE(sound->BgmPlaying());
    EXPECT_TRUE(sound->BgmLooping());
    EXPECT_EQ(sound->BgmName(), "Music");
    // One music track and three effects; a repeated or extra load under another name would change
    // the count.
    EXPECT_EQ(sound->CachedClipCount(), 4u);
    EXPECT_FALSE(sound->IsAnyClipLoading({"Music", "Swap", "Gem", "Goal"}));
}

}  // namespace
}  // namespace Orbel
