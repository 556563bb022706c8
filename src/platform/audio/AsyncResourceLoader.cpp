/*
 * Turns a resource path into a job, loads it and hands the result over at a frame boundary.
 * LoadAsync queues the job, Run takes it and stores a result, and Collect moves that result into
 * the request. The mutex guards both queues, busy_ and stopping_. In this code only Collect writes
 * a request's asset_ and done_, so the worker never changes a request that the game may be
 * polling.
 */
#include "platform/audio/AsyncResourceLoader.hpp"

#include <filesystem>

#include "platform/assets/Resources.hpp"
#include "platform/audio/AudioDecoder.hpp"
#include "platform/audio/FileAsset.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/StdCompat.hpp"
#include "platform/storage/FileSystem.hpp"

namespace mf {

AsyncResourceLoader::AsyncResourceLoader(std::string assetsRoot, bool settleEachFrame)
    : root_(std::move(assetsRoot)), settleEachFrame_(settleEachFrame) {
    if constexpr (compat::kThreads) worker_ = std::thread([this] { Run(); });
}

AsyncResourceLoader::~AsyncResourceLoader() {
    {
        // Set under the lock, so the worker cannot test its wait condition, miss the change and
        // then sleep through the notify.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Run returns only once jobs_ is empty, so this waits for every load still queued, not just
    // the one in hand.
    if (worker_.joinable()) worker_.join();
}

AsyncResourceLoader& AsyncResourceLoader::Of(Engine& engine) {
    if (auto* loader = engine.FindModule<AsyncResourceLoader>()) return *loader;
    auto* resources = engine.FindModule<Resources>();
    std::string root = resources ? resources->root() : engine.application().assetsPath;
    return engine.AddModule<AsyncResourceLoader>(root, engine.application().headless);
}

std::shared_ptr<ResourceRequest> AsyncResourceLoader::LoadAsync(std::string_view path) {
    auto request = std::make_shared<ResourceRequest>(std::string(path));
    // Finding the file is cheap and reads only the folder, so it is done here; a path that
    // names nothing still completes later, like any other load.
    Resources finder(root_);
    Job job{request, finder.FindFile(path).value_or("")};
    // Counted before the job is queued, so Collect never subtracts a load that was not added yet.
    uncollected_.fetch_add(1, std::memory_order_relaxed);
    if constexpr (!compat::kThreads) {
        // No worker: loaded here, and still marked done at the start of a later frame.
        std::string warning;
        auto asset = job.file.empty() ? nullptr : LoadFile(request->path(), job.file, warning);
        std::lock_guard lock(mutex_);
        finished_.push_back({request, std::move(asset), std::move(warning)});
        return request;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return request;
}

void AsyncResourceLoader::UnloadAsset(const std::shared_ptr<LoadedAsset>& asset) {
    if (asset) asset->Unload();
}

size_t AsyncResourceLoader::PendingCount() const {
    std::lock_guard lock(mutex_);
    // A load is in exactly one of the three places whenever the lock is free: 2 queued, 1 loading
    // and 1 finished give 4.
    return jobs_.size() + (busy_ ? 1 : 0) + finished_.size();
}

void AsyncResourceLoader::Settle() {
    // Nothing asked that is not marked done yet: no need to wait for the worker (most frames).
    if (uncollected_.load(std::memory_order_acquire) == 0) return;
    {
        std::unique_lock lock(mutex_);
        // Run pops a job and sets busy_ under one lock, so a load in hand is never mistaken for an
        // idle worker. Without threads both tests hold at once.
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }
    Collect();
}

void AsyncResourceLoader::OnFrameEnd(Engine&) {
    if (settleEachFrame_) Settle();
}

void AsyncResourceLoader::Collect() {
    if (uncollected_.load(std::memory_order_acquire) == 0) return;
    std::vector<Finished> done;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that logging and handing over run without the lock and do not hold up the
        // worker.
        done.swap(finished_);
    }
    uncollected_.fetch_sub(done.size(), std::memory_order_relaxed);
    for (auto& f : done) {
        if (!f.warning.empty()) Log::Warning(f.warning);
        f.request->asset_ = std::move(f.asset);
        // Set for failed loads too: their asset is null, and a caller waiting for done_ still gets
        // an end.
        f.request->done_ = true;
    }
}

void AsyncResourceLoader::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left to load
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The lock is released while the file is read and decoded, so LoadAsync and Collect do not
        // wait for the disk.
        lock.unlock();
        std::string warning;
        auto asset = job.file.empty() ? nullptr : LoadFile(job.request->path(), job.file, warning);
        lock.lock();
        // Stored before busy_ is cleared, under the same lock, so a Settle that wakes up finds
        // every result in finished_.
        finished_.push_back({std::move(job.request), std::move(asset), std::move(warning)});
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

// Uses no members, so it can run on the worker without the lock. A failure returns null and fills
// `warning`.
std::shared_ptr<LoadedAsset> AsyncResourceLoader::LoadFile(const std::string& path, const std::string& file,
                                                           std::string& warning) {
    auto bytes = FileSystem::ReadAllBytes(file);
    if (!bytes) {
        warning = "cannot read " + file + ": " + bytes.error().ToString();
        return nullptr;
    }
    std::filesystem::path p(file);
    std::string name = p.stem().string();
    std::string ext = p.extension().string();
    // Either sign is enough: a sound under another extension is decoded, and a damaged .wav gives
    // a decode warning instead of becoming a plain FileAsset.
    if (AudioDecoder::LooksLikeAudio(*bytes) || ext == ".wav" || ext == ".ogg") {
        auto clip = AudioDecoder::Decode(name, *bytes);
        if (!clip) {
            warning = "cannot decode " + file + ": " + clip.error().ToString();
            return nullptr;
        }
        return *clip;
    }
    return std::make_shared<FileAsset>(name, FileAsset::TypeNameFor(path, ext), std::move(*bytes));
}

}  // namespace mf
