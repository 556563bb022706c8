#pragma once
// One asynchronous load by resource path, polled until `isDone`. Done with no asset means that
// nothing could be loaded from the path (missing, unreadable or undecodable).
#include <memory>
#include <string>

#include "platform/audio/LoadedAsset.hpp"

namespace mf {

class ResourceRequest {
public:
    explicit ResourceRequest(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    bool isDone() const { return done_; }
    // The loaded asset once done; null before, and when the load found nothing.
    const std::shared_ptr<LoadedAsset>& asset() const { return asset_; }

private:
    friend class AsyncResourceLoader;
    std::string path_;
    bool done_ = false;
    std::shared_ptr<LoadedAsset> asset_;
};

}  // namespace mf
