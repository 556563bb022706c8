// The remote-configuration cache file as the analytics front reads it in its constructor, and
// the typed getters over what it applied, in three number cultures. The input is the file.
#include <map>
#include <memory>

#include "FuzzSupport.hpp"
#include "analytics/FirebaseWrapper.hpp"
#include "persistence/FileWriter.hpp"
#include "platform/core/Engine.hpp"
#include "platform/device/Culture.hpp"
#include "platform/storage/Storage.hpp"

using namespace mf::fuzz;
using Orbel::FirebaseWrapper;

namespace {

// Built once and shared by all inputs. The engine is declared before fileWriter, so it is
// destroyed after the writer that was built on its storage.
struct World {
    World() {
        SilenceLog();
        storage = &engine.AddModule<mf::Storage>(engine.mainThread(), ScratchPath("data"));
        fileWriter = std::make_unique<Orbel::FileWriter>(storage->writer());
        cachePath = FirebaseWrapper::MakeDefaultCachePath(*storage);
        // German writes a decimal comma where the invariant culture writes a point, so the number
        // getters run under differing separators.
        cultures = {mf::Culture::Invariant(), mf::Culture::For("de", "DE"), mf::Culture::For("fr", "CH")};
    }
    mf::Engine engine;
    mf::Storage* storage = nullptr;
    std::unique_ptr<Orbel::FileWriter> fileWriter;
    std::string cachePath;
    std::vector<mf::Culture> cultures;
};

World& TheWorld() {
    static World world;
    return world;
}

// Collects the items in effect into a map, then asks for each key again through the typed getters
// under each culture.
void CheckGetters(const FirebaseWrapper& firebase, const std::vector<mf::Culture>& cultures) {
    auto items = firebase.ConfigItems();
    std::map<std::string, std::string> seen;
    for (const auto& item : items)
        if (!seen.emplace(item.key, item.stringValue).second) Violation("a key is in effect twice: " + item.key);
    for (const mf::Culture& culture : cultures) {
        mf::Culture::SetCurrent(culture);
        for (const auto& [key, value] : seen) {
            int32_t i = 0;
            float f = 0;
            std::optional<std::string> s;
            // The number getters must report a key as found whatever its text: for a value such as
            // "abc" only the finding is checked, not the number.
            if (!firebase.GetConfig(key, i) || !firebase.GetConfig(key, f) || !firebase.GetConfig(key, s))
                Violation("a key in effect is not found: " + key);
            if (s != value) Violation("the string getter changed the value of " + key);
            (void)firebase.GetConfigFloat(key, 1.5f);
            (void)firebase.GetConfigInt(key, 7);
        }
    }
    // Undoes the loop's last culture, so that the next input is read under the invariant one
    // again.
    mf::Culture::SetCurrent(mf::Culture::Invariant());
    // The empty key can itself stand in the file, so it serves as an absent key only when the map
    // lacks it.
    if (!seen.count("") && firebase.GetConfigInt("", 5) != 5) Violation("an absent key did not give the default");
    (void)FirebaseWrapper::DumpRemoteConfigText(&items);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = TheWorld();
    WriteScratchFile(w.cachePath, AsText(data, size));
    // Reads the file apart from the constructor below, to know what its flags must say: readable
    // means ready and not initializing, unreadable the reverse.
    const bool readable = FirebaseWrapper::LoadCachedRemoteConfig(w.cachePath).has_value();
    FirebaseWrapper firebase(w.engine, *w.fileWriter);
    if (firebase.RemoteConfigReady() != readable || firebase.RemoteConfigInitializing() == readable)
        Violation("the readiness flags do not follow whether the cache file could be read");
    CheckGetters(firebase, w.cultures);
    return 0;
}
