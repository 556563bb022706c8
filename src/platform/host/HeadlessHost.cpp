#include "platform/host/HeadlessHost.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/NumberFormat.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/input/InputScriptPlayer.hpp"
#include "platform/storage/Storage.hpp"

namespace mf {

long long HeadlessHost::RunFrames(Engine& engine, const HostOptions& o) {
    const long long limit = HostSetup::FrameLimit(o);
    Storage* storage = engine.FindModule<Storage>();
    long long n = 0;
    while (n < limit && !engine.quitRequested()) {
        engine.Frame(HostSetup::FRAME_SECONDS);
        if (storage) storage->writer().Flush();
        ++n;
    }
    return n;
}

int HeadlessHost::Run(const HostOptions& o, ModuleTable modules) {
    Engine engine;
    // Real time since start-up is the virtual clock, so logs that print it repeat exactly.
    engine.time().realClock = [&engine] { return engine.time().unscaledTime; };
    // A bad script stops the run before anything starts, like a bad flag.
    InputScriptPlayer* script = nullptr;
    if (!HostSetup::InstallInputScript(engine, o, &script)) return 2;
    if (!HostSetup::Prepare(engine, o, modules)) return 1;
    Log::Info("headless host: data " + engine.application().persistentDataPath + ", seed " +
              std::to_string(engine.random().Seed()));
    long long frames = RunFrames(engine, o);
    Log::Info("headless host: ran " + std::to_string(frames) + " frames, " +
              FormatNumber(static_cast<float>(engine.time().unscaledTime)) + " s");
    return InputScriptPlayer::ExitStatus(script);
}

}  // namespace mf
