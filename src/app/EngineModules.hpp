#pragma once
// Every engine module of the running game, in the order their frame hooks run, and the set-up
// that must happen between them. Both hosts, the tools and the test fixtures build their
// engines from this one table (EngineModules.cpp); nothing else adds a module to a game.
#include <string>
#include <vector>

namespace mf {
class Engine;
struct HostOptions;
}  // namespace mf

class EngineModules {
public:
    // What an engine is for: a whole game (hosts, soak), or a race alone (race tests, the
    // balance tool), which gets only the rows a racing level needs, in the same order.
    enum class Scope { Race, Game };

    // A row of the table: the module (or set-up step) it adds and the engines that get it.
    struct Row {
        const char* name;
        Scope scope;
        void (*add)(mf::Engine& engine, const mf::HostOptions& options);
    };

    static const std::vector<Row>& Table();
    // Adds the rows of `scope` in table order; the shape every host is handed.
    static void Add(mf::Engine& engine, const mf::HostOptions& options, Scope scope);
    static void AddGame(mf::Engine& engine, const mf::HostOptions& options) { Add(engine, options, Scope::Game); }
    // The race rows on a headless engine with that resources root.
    static void AddRace(mf::Engine& engine, const std::string& assetsDir);
};
