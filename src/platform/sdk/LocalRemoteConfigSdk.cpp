/*
 * Serves configuration values from a local server file and holds two snapshots of them: the last
 * fetched and the one in effect. FetchAsync chooses between the cache, a throttled answer and the
 * server, and delivers each outcome through the main-thread queue. A finished server fetch
 * replaces only the fetched snapshot; Keys and GetString read the active one, which changes when
 * Activate copies the fetched one over it. The constructor loads the install id and both
 * snapshots, and later changes rewrite the state file whole. The fetch status and throttle history
 * live in memory and start afresh with each run.
 */
#include "platform/sdk/LocalRemoteConfigSdk.hpp"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/NumberFormat.hpp"
#include "platform/core/Random.hpp"
#include "platform/storage/AsyncFileWriter.hpp"
#include "platform/storage/FileSystem.hpp"

namespace mf {
namespace {

using Json = nlohmann::ordered_json;

// Joins four 32-bit draws, each padded to eight hex digits, into 32 characters. The same seed
// gives the same id.
std::string NewInstallId(uint64_t seed) {
    Random random(seed);
    std::string id;
    // Eight hex digits and the terminating null.
    char part[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(part, sizeof part, "%08x", random.NextU32());
        id += part;
    }
    return id;
}

// Takes 1 to 64 hex digits in either case, so an id from NewInstallId, at 32, passes.
bool IsInstallId(const Json& v) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty() || s.size() > 64) return false;
    // isxdigit is undefined for negative values, hence the cast of a possibly signed char.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

Json SnapshotJson(double time, const RemoteConfigServer::Values& values) {
    Json v = Json::object();
    for (const auto& [key, value] : values) v[key] = value;
    return Json{{"time", time}, {"values", v}};
}

// A snapshot from the state file; nothing when it is absent or off shape.
template <class Snapshot>
std::optional<Snapshot> ReadSnapshot(const Json& doc, const char* name, bool& damaged) {
    auto it = doc.find(name);
    if (it == doc.end()) return std::nullopt;
    // For a non-object both iterators are mere placeholders; the condition below tests is_object
    // first, so they are not used.
    auto time = it->is_object() ? it->find("time") : it->end();
    auto values = it->is_object() ? it->find("values") : it->end();
    if (!it->is_object() || time == it->end() || !time->is_number() || !std::isfinite(time->get<double>()) ||
        values == it->end() || !values->is_object()) {
        damaged = true;
        return std::nullopt;
    }
    Snapshot s;
    s.time = time->get<double>();
    // One value that is not a string discards the whole snapshot, so a partly read set is never
    // returned.
    for (auto v = values->begin(); v != values->end(); ++v) {
        if (!v.value().is_string()) {
            damaged = true;
            return std::nullopt;
        }
        s.values.emplace_back(v.key(), v.value().get<std::string>());
    }
    return s;
}

}  // namespace

LocalRemoteConfigSdk::LocalRemoteConfigSdk(MainThreadQueue& mainThread, Settings settings)
    : mainThread_(mainThread), settings_(std::move(settings)) {
    LoadState();
}

// Tasks still queued hold only a weak pointer to this flag and do nothing once it is cleared.
LocalRemoteConfigSdk::~LocalRemoteConfigSdk() { *alive_ = false; }

void LocalRemoteConfigSdk::LoadState() {
    auto text = FileSystem::ReadAllText(settings_.stateFile);
    bool damaged = false;
    if (text) {
        // With exceptions off, malformed text yields a discarded value, which fails is_object and
        // counts as damage.
        Json doc = Json::parse(*text, nullptr, false);
        if (doc.is_object() && doc.contains("installId") && IsInstallId(doc["installId"])) {
            installId_ = doc["installId"].get<std::string>();
            fetched_ = ReadSnapshot<Snapshot>(doc, "fetched", damaged);
            active_ = ReadSnapshot<Snapshot>(doc, "active", damaged);
        } else {
            damaged = true;
        }
    } else if (text.error().typeName != "FileNotFoundException") {
        Log::Warning("remote config: cannot read " + settings_.stateFile + ": " + text.error().ToString());
    }
    // The snapshots are read only after the id is accepted, so a file with a bad id loses its
    // cached values too. A missing file is the ordinary first run and gets an id without a
    // warning.
    if (installId_.empty()) {
        if (damaged)
            Log::Warning("remote config: " + settings_.stateFile + " holds no install id; this install gets a new one");
        installId_ = NewInstallId(settings_.installSeed);
        SaveState();
    } else if (damaged) {
        // Saving at once replaces the damaged text, so a successful write keeps the warning from
        // returning at the next start.
        Log::Warning("remote config: the cached values in " + settings_.stateFile + " are damaged and were dropped");
        SaveState();
    }
}

void LocalRemoteConfigSdk::SaveState() {
    Json doc{{"installId", installId_}};
    if (fetched_) doc["fetched"] = SnapshotJson(fetched_->time, fetched_->values);
    if (active_) doc["active"] = SnapshotJson(active_->time, active_->values);
    // The replace handler substitutes invalid UTF-8 instead of letting dump throw.
    std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace);
    std::string path = settings_.stateFile;
    // Captures a copy of the path rather than this, because an asynchronous write may report
    // later.
    auto report = [path](std::optional<Error> err) {
        if (err) Log::Error("remote config: cannot write " + path + ": " + err->ToString());
    };
    if (settings_.writer)
        settings_.writer->WriteAsync(path, std::move(text), report);
    else
        report(FileSystem::WriteAllBytesAtomic(path, text));
}

double LocalRemoteConfigSdk::Now() const { return settings_.clock ? settings_.clock() : 0.0; }

// Even a delay of zero goes through the queue, so FetchAsync has one way of completing for all
// outcomes.
void LocalRemoteConfigSdk::Later(double seconds, std::function<void()> task) {
    std::weak_ptr<bool> alive = alive_;
    auto guarded = [alive, task = std::move(task)] {
        if (auto a = alive.lock(); a && *a) task();
    };
    if (seconds > 0)
        mainThread_.PostDelayed(seconds, std::move(guarded));
    else
        mainThread_.Post(std::move(guarded));
}

// With a snapshot fetched at 1000 and a minimum age of 3600, a call at 4599 is answered from the
// cache and one at 4600 is not. A minimum age of 0 bypasses the cache.
void LocalRemoteConfigSdk::FetchAsync(double minimumCacheAgeSeconds, std::function<void()> onComplete) {
    double now = Now();
    // A clock that went backwards (the device's time was changed) does not keep a cache alive.
    if (fetched_ && now >= fetched_->time && now - fetched_->time < minimumCacheAgeSeconds) {
        double age = now - fetched_->time;
        Later(0, [this, age, onComplete = std::move(onComplete)] {
            Log::Info("remote config: answered from the cache, fetched " + FormatNumber(age) + " s ago");
            Complete(LastFetchStatus::Success, onComplete);
        });
        return;
    }
    // Drops fetches that have left the window, oldest first. After fetches at 0, 10, 20, 30 and
    // 40, a call at 3599 is throttled, while one at 3600 drops the first and goes through.
    while (!serverFetchTimes_.empty() && now - serverFetchTimes_.front() >= THROTTLE_WINDOW_SECONDS)
        serverFetchTimes_.pop_front();
    if (serverFetchTimes_.size() >= MAX_SERVER_FETCHES) {
        Later(0, [this, onComplete = std::move(onComplete)] {
            Log::Warning("remote config: fetch throttled: more than " + std::to_string(MAX_SERVER_FETCHES) +
                         " fetches within an hour");
            Complete(LastFetchStatus::Throttled, onComplete);
        });
        return;
    }
    // Recorded before the outcome is known, so failed fetches count towards the limit; cached and
    // throttled answers do not.
    serverFetchTimes_.push_back(now);
    Later(settings_.latencySeconds, [this, onComplete = std::move(onComplete)] { FinishServerFetch(onComplete); });
}

// Connectivity is checked and the file read after the latency, so their state at that moment
// decides. A failure leaves the previous snapshot in place.
void LocalRemoteConfigSdk::FinishServerFetch(const std::function<void()>& onComplete) {
    if (settings_.online && !settings_.online()) {
        Log::Warning("remote config: fetch failed: the internet is not reachable");
        Complete(LastFetchStatus::Failure, onComplete);
        return;
    }
    auto parameters = RemoteConfigServer::Load(settings_.serverFile);
    if (!parameters) {
        Log::Error("remote config: fetch failed: server file " + settings_.serverFile + ": " +
                   parameters.error().ToString());
        Complete(LastFetchStatus::Failure, onComplete);
        return;
    }
    fetched_ = Snapshot{Now(), RemoteConfigServer::ValuesFor(*parameters, installId_)};
    SaveState();
    Log::Info("remote config: fetched " + std::to_string(fetched_->values.size()) + " values from " +
              settings_.serverFile);
    Complete(LastFetchStatus::Success, onComplete);
}

void LocalRemoteConfigSdk::Complete(LastFetchStatus status, const std::function<void()>& onComplete) {
    // Set before the callback, which may ask Info for the result.
    status_ = status;
    if (onComplete) onComplete();
}

// A snapshot loaded from disk gives a fetch time even while the status is still NoFetchYet.
RemoteConfigFetchInfo LocalRemoteConfigSdk::Info() const {
    return RemoteConfigFetchInfo{status_, fetched_ ? fetched_->time : 0.0};
}

bool LocalRemoteConfigSdk::Activate() {
    // The fetch time identifies a snapshot: with 500 fetched and 200 active the first call returns
    // true, and a second returns false until another fetch succeeds.
    if (!fetched_ || (active_ && active_->time == fetched_->time)) return false;
    active_ = fetched_;
    SaveState();
    return true;
}

std::vector<std::string> LocalRemoteConfigSdk::Keys() const {
    std::vector<std::string> keys;
    if (active_)
        for (const auto& [key, value] : active_->values) keys.push_back(key);
    return keys;
}

// Before the first activation every key is reported as not found, even when fetched values are
// waiting.
Result<std::string> LocalRemoteConfigSdk::GetString(const std::string& key) const {
    if (active_)
        for (const auto& [k, value] : active_->values)
            if (k == key) return value;
    return Error{"KeyNotFoundException", "no remote value for " + key};
}

}  // namespace mf
