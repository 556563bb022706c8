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
#include "platform/storage/DataFolderLock.hpp"
#include "platform/storage/Storage.hpp"

// Exit status of a game started on a data folder that another running game holds.
constexpr int EXIT_FOLDER_IN_USE = 3;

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
    // Before anything touches the folder: a second game there would remove the first one's
    // temporary files and save over its progress.
    auto folderLock = mf::DataFolderLock::Acquire(mf::Storage::ResolveDataDir(options.dataDir));
    if (!folderLock) {
        mf::Log::Error(folderLock.error().message);  // on stderr, and in the log file
        mf::Log::CloseFile();
        return EXIT_FOLDER_IN_USE;
    }
    if (!folderLock->held()) mf::Log::Warning("the data folder is not locked against a second game: " + folderLock->reason());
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
