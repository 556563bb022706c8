#pragma once
// The remote-configuration SDK as the game's analytics front uses it: a fetch with a minimum
// cache age, the fetch information, activation of the fetched values, the keys and their string
// values. Implementations: the local service the game ships with (LocalRemoteConfigSdk) and a
// fake that tests script (FakeRemoteConfigSdk).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.hpp"

namespace mf {

enum class LastFetchStatus { NoFetchYet, Success, Failure, Throttled };
std::string_view LastFetchStatusName(LastFetchStatus status);

struct RemoteConfigFetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
    double fetchTime = 0;  // when the last successful fetch reached the server, in the SDK's clock
};

class RemoteConfigSdk {
public:
    virtual ~RemoteConfigSdk() = default;

    // Fetches the values for this install. A fetch within `minimumCacheAgeSeconds` of the last
    // successful one answers from the SDK's own cache. `onComplete` runs on the main thread in a
    // later frame, after which Info() tells how it went.
    virtual void FetchAsync(double minimumCacheAgeSeconds, std::function<void()> onComplete) = 0;
    virtual RemoteConfigFetchInfo Info() const = 0;
    // Puts the fetched values in effect; false when there was nothing new to put in effect.
    virtual bool Activate() = 0;
    // The keys of the values in effect, in the service's order.
    virtual std::vector<std::string> Keys() const = 0;
    virtual Result<std::string> GetString(const std::string& key) const = 0;
};

}  // namespace mf
