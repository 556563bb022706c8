#pragma once
// What every host does before the first frame: seed, application values from the command line
// and the environment, the engine modules of the game's table and the main scene.
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/host/HostOptions.hpp"

namespace mf {

class InputScriptPlayer;

class Storage;

// Puts every engine module of a run on the engine, in frame order, as the options ask. The
// game's table (app/EngineModules) is the one every host and tool is handed.
using ModuleTable = void (*)(Engine& engine, const HostOptions& options);

class HostSetup {
public:
    // Language and region from a locale string such as "ja_JP.UTF-8"; missing parts stay as they are.
    static void ApplyLocale(Application& app, const std::string& locale);
    // Fills the engine in from the options and the table; false (with a logged error) when the
    // main scene cannot be loaded.
    static bool Prepare(Engine& engine, const HostOptions& options, ModuleTable modules);
    // The data folder --data-dir names (or the default one), also as the application's
    // persistent data path.
    static Storage& AddStorage(Engine& engine, const HostOptions& options);

    // The number of frames --frames or --seconds asks for (60 a virtual second), or no limit.
    static long long FrameLimit(const HostOptions& options);
    // Plays --input, if given; false (with the reason on stderr) when the script is bad.
    // The player it added goes to `installed` when given (null without --input).
    static bool InstallInputScript(Engine& engine, const HostOptions& options, InputScriptPlayer** installed = nullptr);

    static constexpr const char* MAIN_SCENE = "Scenes/Main";
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;
};

}  // namespace mf
