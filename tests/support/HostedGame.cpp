/*
 * Boots a game engine inside the test process from parsed command-line flags and advances it in
 * fixed frames. A successful start has to come before stepping or any scene query, since they all
 * use the engine it creates. The queries walk the live scene afresh on each call.
 */
#include "support/HostedGame.hpp"

#include "app/Core.hpp"
#include "app/EngineModules.hpp"
#include "app/GameManager.hpp"
#include "platform/host/CommandLine.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/ui/Text.hpp"

namespace mf::test {
namespace {

std::string PathOf(const SceneObject& object) {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

}  // namespace

bool HostedGame::Start(const std::vector<std::string>& args) {
    auto options = CommandLine::Parse(args);
    if (!options) {
        error = options.error().message;
        return false;
    }
    engine_ = std::make_unique<Engine>();
    Engine* e = engine_.get();
    // The clock reads the engine's own unscaled time, so waits measured by it pass only as frames
    // are stepped.
    e->time().realClock = [e] { return e->time().unscaledTime; };
    if (!HostSetup::InstallInputScript(*e, *options)) {
        error = "input script refused";
        return false;
    }
    if (!HostSetup::Prepare(*e, *options, EngineModules::AddGame)) {
        error = "scene refused";
        return false;
    }
    return true;
}

void HostedGame::Step(int frames) {
    Storage* storage = engine_->FindModule<Storage>();
    // Quit is checked before each frame: if the third of ten frames asks to quit, the count grows
    // by three.
    for (int i = 0; i < frames && !engine_->quitRequested(); ++i) {
        engine_->Frame(HostSetup::FRAME_SECONDS);
        if (storage) storage->writer().Flush();
        ++frame_;
    }
}

Core* HostedGame::core() const {
    SceneObject* root = engine_->scene().Find("GameManager");
    GameManager* gm = root ? root->GetComponent<GameManager>() : nullptr;
    Core* core = gm ? gm->core() : nullptr;
    // A core whose services are not there yet also reads as null.
    return core && core->HasServices() ? core : nullptr;
}

std::vector<std::pair<std::string, std::string>> HostedGame::Texts() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& root : engine_->scene().roots())
        for (Text* text : root->GetComponentsInChildren<Text>(true)) out.emplace_back(PathOf(text->gameObject()), text->text);
    return out;
}

}  // namespace mf::test
