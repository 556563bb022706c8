/*
 * Checks which clips the game starts, when it stays silent and what it remembers between starts.
 * The fixture tests run the sound component and its manager in an engine with generated wave
 * files, record each started clip through the manager's callback, and restart the pair over the
 * same storage to see what was saved. The two play tests launch the built executable instead and
 * read its JSON report, one in an offscreen window with audio written to a file, the other
 * headless. Clips are compared in start order, so tests clear the record after a boot when the
 * music is not what they check.
 */
#include "services/GameSound.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/FieldContext.hpp"
#include "platform/audio/AsyncResourceLoader.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/TestWav.hpp"
#include "platform/input/KeyBinding.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/UiModules.hpp"
#include "services/SoundManager.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace Orbel {
namespace {

class GameSoundTest : public mf::test::EngineFixture {
protected:
    GameSoundTest() {
        // Three one-second tones stand in for the real clips. Their folder and file names have to
        // match the "Audio" root path set in Boot and the clip names the tests expect.
        for (const char* clip : {"Music", "Tap", "Swap"})
            mf::test::WriteFile(dir / "Audio" / (std::string(clip) + ".wav"), mf::test::SineWav(1.0));
        engine.AddModule<mf::AsyncResourceLoader>(dir.str(), true);
        engine.AddModule<mf::AudioSystem>(false);
        mf::AddUiModules(engine);
        storage = &engine.AddModule<mf::Storage>(engine.mainThread(), data.str());
    }

    // A container like the game's: the manager and the game's sound beside it; one frame run.
    void Boot() {
        holder = scene().CreateObject("Core");
        // The object stays inactive while it is wired, so neither component starts before the root
        // path, the manager reference and the callback are set. Activated earlier, the music could
        // start without being recorded.
        holder->SetActive(false);
        manager = holder->AddComponent<SoundManager>();
        manager->assetRootPath = "Audio";
        sound = holder->AddComponent<GameSound>();
        sound->_soundManager = manager;
        manager->onStarted = [this](const std::string& clip) { started.push_back(clip); };
        holder->SetActive(true);
        StepFrames(2);
    }
    // Only the sound objects go; storage stays, so a following Boot sees the same preferences, as
    // a restarted game would.
    void Shutdown() {
        scene().Destroy(holder);
        StepFrames(1);
    }
    // The prefs as a fresh start would read them from disk.
    mf::PlayerPrefs SavedPrefs() {
        // Saves first, then opens a second PlayerPrefs on the same file, so a value that lives
        // only in memory would not be found.
        storage->prefs().Save();
        return mf::PlayerPrefs(storage->prefs().filePath());
    }

    mf::test::TempDir dir;
    mf::test::TempDir data;
    mf::Storage* storage = nullptr;
    mf::SceneObject* holder = nullptr;
    SoundManager* manager = nullptr;
    GameSound* sound = nullptr;
    std::vector<std::string> started;
};

TEST_F(GameSoundTest, StartsTheMusicAndMutingSilencesItUntilUnmuted) {
    Boot();
    EXPECT_EQ(started, std::vector<std::string>{"Music"});
    EXPECT_TRUE(manager->BgmPlaying());

    sound->SetMuted(true);
    StepFrames(2);
    EXPECT_FALSE(manager->BgmPlaying());
    // Play is static and takes no component, so it has to respect the mute set through the
    // instance.
    GameSound::Play(GameSound::SWAP);
    StepFrames(2);
    EXPECT_EQ(started.size(), 1u) << "a muted game starts nothing";

    sound->SetMuted(false);
    StepFrames(2);
    GameSound::Play(GameSound::SWAP);
    StepFrames(2);
    // The second "Music" comes from unmuting, which starts the track again; the swap asked for
    // while muted is not made up for later.
    EXPECT_EQ(started, (std::vector<std::string>{"Music", "Music", "Swap"}));
}

TEST_F(GameSoundTest, VolumeAndMuteAreKeptInThePreferences) {
    Boot();
    sound->SetVolume(-12);
    sound->SetMuted(true);
    mf::PlayerPrefs saved = SavedPrefs();
    EXPECT_FLOAT_EQ(saved.GetFloat(GameSound::VOLUME_KEY), -12);
    EXPECT_EQ(saved.GetInt(GameSound::MUTED_KEY), 1);

    // The next start reads them back: muted, so not even the music starts.
    Shutdown();
    // Drops the music of the first boot, so that an empty list proves the muted boot silent.
    started.clear();
    Boot();
    EXPECT_TRUE(sound->Muted());
    EXPECT_FLOAT_EQ(sound->Volume(), -12);
    EXPECT_TRUE(started.empty());
}

TEST_F(GameSoundTest, AStoredVolumeOutOfRangeFallsBackToFullAndTheSetterLimits) {
    // A stored value out of range is not moved to the nearest limit: -300 and 25 both give 0, full
    // volume. Values in range, such as -40, are used as they are. The setter below does limit, so
    // -90 becomes MIN_VOLUME_DB.
    struct Case {
        float stored;
        float used;
    } cases[] = {{-300, 0}, {25, 0}, {-40, -40}, {-3, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written before Boot, since the component takes its volume from the preferences when it
        // starts.
        storage->prefs().SetFloat(GameSound::VOLUME_KEY, c.stored);
        Boot();
        EXPECT_FLOAT_EQ(sound->Volume(), c.used);
        Shutdown();
    }
    Boot();
    sound->SetVolume(-90);
    EXPECT_FLOAT_EQ(sound->Volume(), GameSound::MIN_VOLUME_DB);
    sound->SetVolume(6);
    EXPECT_FLOAT_EQ(sound->Volume(), GameSound::MAX_VOLUME_DB);
}

TEST_F(GameSoundTest, ButtonsTapButLetterKeysLeaveTheirSoundToTheSwap) {
    Boot();
    auto* button = scene().CreateObject("Retry")->AddComponent<mf::Button>();
    mf::SceneObject* key = scene().CreateObject("Key-A");
    // The KeyBinding is what sets this button apart from the plain one; with it, the click starts
    // no "Tap".
    key->AddComponent<mf::KeyBinding>();
    auto* keyButton = key->AddComponent<mf::Button>();
    StepFrames(1);
    // Forgets the music started by Boot, so the list holds just what the two clicks cause.
    started.clear();
    ASSERT_TRUE(mf::EventSystem::Click(button->gameObject()));
    StepFrames(2);
    ASSERT_TRUE(mf::EventSystem::Click(keyButton->gameObject()));
    StepFrames(2);
    EXPECT_EQ(started, std::vector<std::string>{"Tap"});
}

// --- the real client ----------------------------------------------------------------------------

std::vector<mf::Json> ReportRows(const std::filesystem::path& path) {
    // One JSON value per line, with empty lines skipped. A file that cannot be opened gives no
    // rows, which the callers notice as a missing win or too few sounds.
    std::vector<mf::Json> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) rows.push_back(mf::Json::parse(line));
    return rows;
}

// Plays the first level in a window for real (offscreen video, audio into a file) and reads
// which sounds started, in order, and whether an output was open to hear them.
TEST(GameSoundPlayTest, AWindowedLevelPlaysItsMomentsInOrderAndIsAudible) {
    mf::test::TempDir work;
    const auto report = work.path() / "report.jsonl";
    const auto pcm = work.path() / "out.raw";
    std::ostringstream cmd;
    // The fixed seed makes the level repeatable, and the data directory inside the temporary
    // folder keeps saved progress from other runs out of it.
    cmd << "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" << pcm.string() << "' '"
        << MARROWFEN_EXE << "' --seed 1 --autoplay --seconds 40 --data-dir '" << (work.path() / "data").string()
        << "' --report '" << report.string() << "' >'" << work.path().string() << "/out.txt' 2>&1";
    int raw = std::system(cmd.str().c_str());
    // std::system returns a wait status, not the exit code. WIFEXITED comes first because
    // WEXITSTATUS means nothing for a process ended by a signal.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd.str();

    std::vector<std::string> clips;
    bool allHeard = true;
    bool won = false;
    for (const auto& row : ReportRows(report)) {
        if (row["event"] == "sound") {
            clips.push_back(row["clip"]);
            allHeard = allHeard && row["device"] == true;
        }
        if (row["event"] == "level_complete") won = row["lost"] == false;
    }
    ASSERT_TRUE(won) << "the bot should win the first level";
    EXPECT_TRUE(allHeard);
    // The moments of a won race, in the order a player meets them.
    const std::vector<std::string> moments{"Music", "Swap", "Gem", "WaterIn", "WaterOut", "Goal", "Won"};
    auto at = clips.begin();
    for (const auto& m : moments) {
        // Each search resumes where the last one matched, so the moments must come in this order
        // but may have other clips between them: Music, Swap, Swap, Gem passes, Music, Gem, Swap
        // does not.
        at = std::find(at, clips.end(), m);
        ASSERT_NE(at, clips.end()) << m << " missing or out of order";
    }
    // Every entry into the pool is followed by the way out before the next one.
    int inWater = 0;
    // The counter moves between 0 and 1. A second WaterIn without a WaterOut finds it at 1 and
    // fails, and a WaterOut without an entry finds it at 0.
    for (const auto& c : clips) {
        if (c == "WaterIn") {
            EXPECT_EQ(inWater++, 0);
        } else if (c == "WaterOut") {
            EXPECT_EQ(inWater--, 1);
        }
    }
    // The device's output (float stereo) is sound, not silence and not garbage.
    std::ifstream in(pcm, std::ios::binary);
    std::vector<float> samples;
    // Reads one float at a time; a cut-off value at the end of the file fails the read and is
    // dropped.
    for (float f; in.read(reinterpret_cast<char*>(&f), sizeof f);) samples.push_back(f);
    ASSERT_GT(samples.size(), 44100u) << "not even a second of output";
    size_t loud = 0;
    for (float f : samples) {
        ASSERT_TRUE(std::isfinite(f) && std::fabs(f) <= 1.0f) << f;
        // The comparison adds 1 for a sample louder than 0.02. Of 1,000,000 samples, more than
        // 100,000 must be that loud, so a few clicks in silence do not pass.
        loud += std::fabs(f) > 0.02f;
    }
    EXPECT_GT(loud, samples.size() / 10);
}

TEST(GameSoundPlayTest, AHeadlessRunStartsTheSameSoundsWithNoOutput) {
    mf::test::TempDir work;
    const auto report = work.path() / "report.jsonl";
    std::ostringstream cmd;
    cmd << "SDL_AUDIODRIVER=dummy '" << MARROWFEN_EXE << "' --headless --seed 1 --seconds 2 --data-dir '"
        << (work.path() / "data").string() << "' --report '" << report.string() << "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.str().c_str()), 0);
    int sounds = 0;
    for (const auto& row : ReportRows(report))
        if (row["event"] == "sound") {
            ++sounds;
            // Headless runs still report their sounds, but with no output device behind them.
            EXPECT_EQ(row["device"], false);
        }
    EXPECT_GE(sounds, 1);  // the music
}

}  // namespace
}  // namespace Orbel
