#pragma once
// The attribution service as the game uses it: an instance per API key, the user's opt-in, a
// connect at start and resume, and custom events.
#include <string>

namespace mf {

class AttributionSdk {
public:
    class Instance {
    public:
        virtual ~Instance() = default;
        virtual void OptIn() = 0;
        virtual void Connect() = 0;
        virtual void SendEvent(const std::string& name) = 0;
    };

    virtual ~AttributionSdk() = default;
    // The instance for `apiKey`, kept by the SDK for the rest of the run; null for an empty key.
    virtual Instance* GetInstance(const std::string& apiKey) = 0;
};

}  // namespace mf
