/*
 * Gives the tests control over time and over the SDK answers around a FirebaseWrapper. A test
 * adjusts the fakes or the cache file, calls Make, advances with Frames and then reads what the
 * fakes recorded. The engine modules own the fakes, and the fixture keeps plain pointers to them.
 */
#pragma once
// An engine with a data folder, the fake analytics and remote-configuration SDKs and a file
// writer: what FirebaseWrapper needs, with every SDK call recorded.
#include <memory>

#include "analytics/FirebaseWrapper.hpp"
#include "persistence/FileWriter.hpp"
#include "platform/device/Culture.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/FakeAnalyticsSdk.hpp"
#include "platform/sdk/FakeRemoteConfigSdk.hpp"
#include "platform/sdk/RemoteConfigService.hpp"
#include "platform/storage/Storage.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace Orbel::test {

class FirebaseFixture : public mf::test::EngineFixture {
protected:
    using Param = FirebaseWrapper::Param;
    using EventType = FirebaseWrapper::EventType;

    FirebaseFixture() {
        mf::Culture::SetCurrent(mf::Culture::Invariant());
        engine.application().persistentDataPath = dir.str();
        storage = &engine.AddModule<mf::Storage>(engine.mainThread(), dir.str());
        auto a = std::make_unique<mf::FakeAnalyticsSdk>(engine.mainThread());
        // Taken before the move below, after which the service owns the fake.
        analytics = a.get();
        engine.AddModule<mf::AnalyticsService>(std::move(a));
        auto r = std::make_unique<mf::FakeRemoteConfigSdk>(engine.mainThread());
        remote = r.get();
        engine.AddModule<mf::RemoteConfigService>(std::move(r));
        fileWriter = std::make_unique<FileWriter>(storage->writer());
    }
    // The wrapper goes first because it was given a reference to the file writer. Pending writes
    // are then finished while the temporary folder still exists: the folder is a member and
    // disappears before the engine in the base class, which holds the storage.
    ~FirebaseFixture() override {
        firebase.reset();
        storage->writer().Flush();
        mf::Culture::SetCurrent(mf::Culture::Invariant());
    }

    // A second call replaces the wrapper, so references from an earlier call become invalid.
    FirebaseWrapper& Make() {
        firebase = std::make_unique<FirebaseWrapper>(engine, *fileWriter);
        return *firebase;
    }
    // Frames, with the background writes finished after each, as the headless host runs them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            StepFrames(1);
            storage->writer().Flush();
        }
    }
    std::string CachePath() const { return (dir / FirebaseWrapper::CACHE_FILE_NAME).string(); }
    void WriteCache(const std::string& json) { mf::test::WriteFile(dir / FirebaseWrapper::CACHE_FILE_NAME, json); }

    mf::test::TempDir dir;
    mf::Storage* storage = nullptr;
    mf::FakeAnalyticsSdk* analytics = nullptr;
    mf::FakeRemoteConfigSdk* remote = nullptr;
    std::unique_ptr<FileWriter> fileWriter;
    std::unique_ptr<FirebaseWrapper> firebase;
};

}  // namespace Orbel::test
