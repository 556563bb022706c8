/*
 * Checks that the table of engine modules agrees with the code that relies on it, and that a
 * headless run built from it records its haptics. One side comes from scanning the source text for
 * FindModule lookups, the other from the runtime types of the modules an engine holds; both are
 * cut to unqualified names so that they can be compared. The fixture's engine starts without
 * modules, and each test fills it by its own route: all the game's modules, row by row, the race
 * rows, or the host's preparation.
 */
#include "app/EngineModules.hpp"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "platform/core/Engine.hpp"
#include "platform/device/Haptics.hpp"
#include "platform/host/CommandLine.hpp"
#include "platform/host/HeadlessHost.hpp"
#include "platform/host/HostSetup.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

// "mf::gl::GlRenderer" -> "GlRenderer"
std::string Unqualified(const std::string& name) {
    // The 2 steps over both colons of the last separator; a name without one is returned whole.
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// typeid on the reference gives the module's dynamic type. The demangler allocates its result with
// malloc, hence std::free as the deleter; if it fails, the mangled name is used.
std::string TypeName(const mf::EngineModule& module) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(module).name(), nullptr, nullptr, &status),
                                                std::free);
    return Unqualified(status == 0 ? name.get() : typeid(module).name());
}

// The names keep the order of engine.Modules(), which the row and race tests depend on.
std::vector<std::string> ModuleNames(const mf::Engine& engine) {
    std::vector<std::string> names;
    for (const auto* m : engine.Modules()) names.push_back(TypeName(*m));
    return names;
}

// Every type the code under `folder` looks up with FindModule<T>, with the first file naming it.
std::map<std::string, std::string> LookedUpModules(const fs::path& folder) {
    // Group 1 is the type with its qualifiers: FindModule<mf::Haptics> gives "mf::Haptics", which
    // Unqualified then cuts to "Haptics".
    const std::regex lookup(R"(FindModule<\s*([A-Za-z_][\w:]*)\s*>)");
    // For "template <class M>" group 1 is "M".
    const std::regex parameter(R"(template\s*<[^>]*?\b(?:class|typename)\s+(\w+))");
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".hpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        // Lookups of a template's own parameter (Engine::FindModule<M>, SdkHolder's) name no module.
        std::set<std::string> parameters;
        // This pass must finish before the lookups are read, and its set belongs to one file, so a
        // parameter named in one file does not hide a type looked up in another.
        for (std::sregex_iterator it(s.begin(), s.end(), parameter), end; it != end; ++it) parameters.insert((*it)[1]);
        for (std::sregex_iterator it(s.begin(), s.end(), lookup), end; it != end; ++it) {
            std::string type = Unqualified((*it)[1]);
            if (!parameters.count(type)) found.emplace(type, fs::relative(entry.path(), folder).string());
        }
    }
    return found;
}

class EngineModulesTest : public ::testing::Test {
protected:
    // Time limits measured on the real clock then advance with the frames and not with the
    // machine.
    EngineModulesTest() { engine.time().realClock = [this] { return engine.time().unscaledTime; }; }

    // Options of a headless run that asks for every optional row.
    mf::HostOptions Options() {
        auto o = mf::CommandLine::Parse(
            {"--headless", "--data-dir", data.str(), "--report", (data / "report.jsonl").string(), "--autoplay",
             "--tappable-paths", "1"});
        EXPECT_TRUE(o) << o.error().message;
        // A gtest ASSERT cannot be used in a function that returns a value, so a failed parse is
        // reported by the EXPECT and default options are returned.
        return o ? *o : mf::HostOptions{};
    }

    // Declared before the engine, so the folder is destroyed after it.
    mf::test::TempDir data;
    mf::Engine engine{1};
};

TEST_F(EngineModulesTest, EveryModuleTheCodeLooksUpIsInTheTable) {
    const auto lookedUp = LookedUpModules(MARROWFEN_SOURCE_DIR "/src");
    // The scan itself works: it sees lookups the race makes.
    ASSERT_TRUE(lookedUp.count("Physics"));
    // Had the scan found nothing, the loop below would pass without checking anything.
    ASSERT_TRUE(lookedUp.count("Haptics"));

    EngineModules::AddGame(engine, Options());
    const auto names = ModuleNames(engine);
    const std::set<std::string> inTable(names.begin(), names.end());
    // The check goes one way: a module in the table that no code looks up is accepted.
    for (const auto& [type, file] : lookedUp)
        EXPECT_TRUE(inTable.count(type)) << file << " looks up " << type << ", which the module table never adds";
}

TEST_F(EngineModulesTest, EachRowAddsTheModuleItNamesAndNoOther) {
    const auto options = Options();
    // Rows that are set-up steps between modules add none.
    const std::set<std::string> steps = {"Culture"};
    for (const auto& row : EngineModules::Table()) {
        const size_t before = engine.Modules().size();
        // The rows build up on one engine, so each is added with the modules of the earlier rows
        // already present.
        row.add(engine, options);
        const auto names = ModuleNames(engine);
        if (steps.count(row.name)) {
            EXPECT_EQ(names.size(), before) << row.name;
            continue;
        }
        // This has to stop the test, because back() names this row's module only if exactly one
        // was added.
        ASSERT_EQ(names.size(), before + 1) << row.name;
        EXPECT_EQ(names.back(), row.name);
    }
}

TEST_F(EngineModulesTest, ARaceEngineGetsTheRaceRowsInTableOrder) {
    EngineModules::AddRace(engine, MARROWFEN_SOURCE_DIR "/assets");
    // Comparing whole vectors fails on a wrong order and on an extra module as well as on a
    // missing one.
    EXPECT_EQ(ModuleNames(engine),
              (std::vector<std::string>{"Resources", "Tweens", "Physics", "VirtualCameraSelector", "Haptics"}));
}

TEST_F(EngineModulesTest, AHeadlessRunRecordsTheRaceHaptics) {
    auto options = Options();
    options.seed = 1;
    // A win at about 26 s leaves some 14 s to spare.
    options.seconds = 40;  // the first level is won in about 26 s
    ASSERT_TRUE(mf::HostSetup::Prepare(engine, options, EngineModules::AddGame));
    mf::HeadlessHost::RunFrames(engine, options);
    auto* haptics = engine.FindModule<mf::Haptics>();
    ASSERT_NE(haptics, nullptr);
    // The win, and the racer's bumps and landings on the way.
    EXPECT_GE(haptics->Count(mf::HapticType::Success), 1);
    // One call for the win is not enough; the total must reach two.
    EXPECT_GE(haptics->calls().size(), 2u);
}

}  // namespace
