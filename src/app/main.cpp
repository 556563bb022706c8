// marrowfen: the game. Windowed when a display is present, headless on request.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/EngineModules.hpp"
#include "platform/core/Log.hpp"
#include "platform/host/CommandLine.hpp"
#include "platform/host/HeadlessHost.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/host/WebHost.hpp"
#else
#include "platform/host/WindowedHost.hpp"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = mf::CommandLine::Parse(args);
    if (!parsed) {
        std::fprintf(stderr, "marrowfen: %s\n\n%s", parsed.error().message.c_str(), mf::CommandLine::Usage().c_str());
        return 2;
    }
    mf::HostOptions options = *parsed;
    if (options.help) {
        std::fputs(mf::CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (options.logFile && !mf::Log::OpenFile(*options.logFile)) return 2;
    if (options.quiet) mf::Log::SetStderr(false);
#ifdef __EMSCRIPTEN__
    // In a web page main returns at once and the browser runs the frames; the log stays open.
    if (!options.headless) return mf::WebHost::Run(options, EngineModules::AddGame);
#endif
    int status = 0;
    if (options.headless && !options.screenshotFile)
        status = mf::HeadlessHost::Run(options, EngineModules::AddGame);
#ifndef __EMSCRIPTEN__
    else  // a window, or a hidden one on the virtual clock for headless screenshots
        status = mf::WindowedHost::Run(options, EngineModules::AddGame, options.headless);
#endif
    mf::Log::CloseFile();
    return status;
}
