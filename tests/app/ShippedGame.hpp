#pragma once
// The shipped game in this process, set up as the headless host sets it up (the command line,
// every set-up step, the main scene), on the virtual clock, with a data folder of its own: for
// tests that play it through the screen and look at what a player would see.
#include <string>
#include <vector>

#include "app/AutoPlay.hpp"
#include "app/EngineModules.hpp"
#include "app/GameManager.hpp"
#include "platform/host/CommandLine.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/ui/EventSystem.hpp"
#include "race/PlayerObj.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace mf::test {

class ShippedGame : public EngineFixture {
public:
    ~ShippedGame() override { engine.scene().Clear(); }

    // Sets the game up with these flags (a data folder and the seed are added) and keeps the
    // bot's progress lines; false when a flag is bad or the scene does not load.
    bool Start(std::vector<std::string> flags, int seed = 1) {
        flags.insert(flags.end(), {"--headless", "--data-dir", data.str(), "--seed", std::to_string(seed)});
        auto options = CommandLine::Parse(flags);
        EXPECT_TRUE(options.ok()) << (options.ok() ? "" : options.error().message);
        if (!options.ok() || !HostSetup::Prepare(engine, *options, EngineModules::AddGame)) return false;
        bot = engine.FindModule<AutoPlay>();
        if (bot) bot->output = [this](const std::string& line) { lines.push_back(line); };
        return true;
    }
    void WriteSave(const std::string& json) { WriteFile(data.path() / "saveData.json", json); }

    // Steps frames (flushing saves as the host does) until `done` holds or `seconds` of
    // unscaled time have passed; whether it held.
    template <class Pred>
    bool PlayUntil(Pred done, double seconds) {
        Storage* storage = engine.FindModule<Storage>();
        for (long long n = 0, limit = static_cast<long long>(seconds / FRAME); n < limit; ++n) {
            if (done()) return true;
            engine.Frame(FRAME);
            if (storage) storage->writer().Flush();
        }
        return done();
    }

    GameManager* gameManager() {
        SceneObject* o = scene().Find("GameManager");
        return o ? o->GetComponent<GameManager>() : nullptr;
    }
    // The racer of the level now playing, while its race runs.
    PlayerObj* racer() {
        SceneObject* o = scene().Find("Player");
        auto* p = o ? o->GetComponent<PlayerObj>() : nullptr;
        return p && !p->IsDestroyPending() ? p : nullptr;
    }
    SceneObject* Key(char letter) { return scene().Find(std::string("KeyResetCanvas/UIKeyPanel/Key-") + letter); }
    EventSystem& events() { return *engine.FindModule<EventSystem>(); }
    std::string SavedText() { return ReadFile(data.path() / "saveData.json"); }

    TempDir data;
    AutoPlay* bot = nullptr;
    std::vector<std::string> lines;
};

}  // namespace mf::test
