#pragma once
// An attribution SDK for tests: records every call in order and can be told to give no instance.
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/AttributionSdk.hpp"

namespace mf {

class FakeAttributionSdk : public AttributionSdk {
public:
    // "GetInstance", "OptIn", "Connect", "SendEvent <name>", in call order.
    std::vector<std::string> calls;
    bool giveInstance = true;

    Instance* GetInstance(const std::string& apiKey) override;

private:
    class FakeInstance : public Instance {
    public:
        explicit FakeInstance(std::vector<std::string>& calls) : calls_(calls) {}
        void OptIn() override { calls_.push_back("OptIn"); }
        void Connect() override { calls_.push_back("Connect"); }
        void SendEvent(const std::string& name) override { calls_.push_back("SendEvent " + name); }

    private:
        std::vector<std::string>& calls_;
    };
    std::unique_ptr<FakeInstance> instance_;
};

}  // namespace mf
