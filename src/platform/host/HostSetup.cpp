/*
 * Turns command-line options and the process environment into a ready engine that the hosts can
 * run frame by frame. Prepare does the main work in a fixed order: seed, locale, explicit options
 * over the locale, the modules of the table it is handed, then the main scene. The other functions
 * stand beside it: AddStorage gives the engine its data folder, FrameLimit turns a requested
 * length into a frame count, and InstallInputScript adds scripted input.
 */
#include "platform/host/HostSetup.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <cstdlib>

#include "platform/assets/Instantiate.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/InputScriptPlayer.hpp"
#include "platform/storage/Storage.hpp"

namespace mf {

void HostSetup::ApplyLocale(Application& app, const std::string& locale) {
    // "C" and "POSIX" name no country or language, so the application keeps the values it has.
    if (locale.empty() || locale == "C" || locale == "POSIX") return;
    if (auto lang = SystemLanguageFromTag(locale)) {
        app.systemLanguage = *lang;
        app.languageTag = locale.substr(0, locale.find_first_of(".@"));
    }
    // "ja_JP.UTF-8": the territory after the underscore.
    auto us = locale.find('_');
    // "pt_BR.UTF-8" collects B and R and stops at the dot, giving "BR"; a run of any length but
    // two or three letters is dropped.
    if (us != std::string::npos) {
        std::string region;
        for (size_t i = us + 1; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i)
            region += static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i])));
        if (region.size() == 2 || region.size() == 3) app.region = region;
    }
}

static std::string EnvLocale() {
    for (const char* name : {"LC_ALL", "LANGUAGE", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            std::string s = v;
            return s.substr(0, s.find(':'));  // LANGUAGE may list several
        }
    }
    return "";
}

Storage& HostSetup::AddStorage(Engine& engine, const HostOptions& o) {
    auto& storage = engine.AddModule<Storage>(engine.mainThread(), Storage::ResolveDataDir(o.dataDir));
    engine.application().persistentDataPath = storage.dataPath();
    return storage;
}

bool HostSetup::Prepare(Engine& engine, const HostOptions& o, ModuleTable modules) {
    Application& app = engine.application();
    engine.random().SetSeed(o.seed ? *o.seed : Random::ClockSeed());
    ApplyLocale(app, EnvLocale());
    if (o.language) {
        app.systemLanguage = *SystemLanguageFromTag(*o.language);
        app.languageTag = *o.language;
    }
    if (o.region) app.region = *o.region;
    if (o.offline) app.internetReachability = NetworkReachability::NotReachable;
    if (o.screen) {
        app.screenWidth = o.screen->first;
        app.screenHeight = o.screen->second;
    }
    app.headless = o.headless;
    app.platform = o.headless ? RuntimePlatform::LinuxHeadless : RuntimePlatform::LinuxPlayer;
    app.assetsPath = o.assetsDir;
    // The table gets an engine whose application values are already set, and the scene loads last
    // so that its objects find the modules in place.
    modules(engine, o);
    return LoadScene(engine, MAIN_SCENE);
}

long long HostSetup::FrameLimit(const HostOptions& o) {
    if (o.frames) return *o.frames;
    // Rounding absorbs the error of dividing by 1/60: 2.5 seconds give 150 frames, not 149.
    if (o.seconds) return static_cast<long long>(std::llround(*o.seconds / FRAME_SECONDS));
    return std::numeric_limits<long long>::max();
}

bool HostSetup::InstallInputScript(Engine& engine, const HostOptions& o, InputScriptPlayer** installed) {
    if (installed) *installed = nullptr;
    if (!o.inputScript) return true;
    auto player = InputScriptPlayer::Install(engine, *o.inputScript);
    if (!player) {
        std::fprintf(stderr, "marrowfen: %s\n", player.error().message.c_str());
        return false;
    }
    if (installed) *installed = *player;
    return true;
}

}  // namespace mf
