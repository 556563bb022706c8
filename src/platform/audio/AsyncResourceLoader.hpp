#pragma once
// Loads assets by resource path on one background thread: files are read and sound files
// decoded there, and requests are marked done on the main thread at the start of a frame, never
// inside the call that asked. With `settleEachFrame` (headless runs and tests) the loader waits
// at the end of every frame for what was asked in it, so that every load is done by the next
// frame on every run and a seed fixes the run. Where no thread can be started (a WebAssembly
// build without threads) files are read inside LoadAsync, and still marked done a frame later.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/ResourceRequest.hpp"
#include "platform/core/EngineModule.hpp"

namespace mf {

class Engine;

class AsyncResourceLoader : public EngineModule {
public:
    AsyncResourceLoader(std::string assetsRoot, bool settleEachFrame);
    ~AsyncResourceLoader() override;

    // The engine's loader; one is added (settling each frame when headless) if there is none.
    static AsyncResourceLoader& Of(Engine& engine);

    // Starts a load of the resource path for an asset of any type.
    std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path);
    // Frees what a loaded asset holds (the samples of a clip).
    void UnloadAsset(const std::shared_ptr<LoadedAsset>& asset);
    size_t PendingCount() const;
    // Blocks until every load asked so far has finished, then marks them done.
    void Settle();

    void OnFrameStart(Engine&) override { Collect(); }
    void OnFrameEnd(Engine&) override;

private:
    struct Job {
        std::shared_ptr<ResourceRequest> request;
        std::string file;  // empty when the path names no file
    };
    struct Finished {
        std::shared_ptr<ResourceRequest> request;
        std::shared_ptr<LoadedAsset> asset;
        std::string warning;  // logged on the main thread, so that log lines keep one order
    };
    void Run();
    void Collect();
    static std::shared_ptr<LoadedAsset> LoadFile(const std::string& path, const std::string& file, std::string& warning);

    std::string root_;
    bool settleEachFrame_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::vector<Finished> finished_;
    bool busy_ = false;
    // Loads asked for and not yet marked done (queued, loading or finished): while it is 0 the
    // frame's collect and settle have nothing to do and take no lock.
    std::atomic<size_t> uncollected_{0};
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace mf
