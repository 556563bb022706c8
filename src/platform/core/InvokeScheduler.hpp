#pragma once
// Delayed and repeating calls by method name on game time (Invoke, InvokeRepeating). A call is
// due once game time has reached its time; due calls run in time order, ties in the order they
// were scheduled. Calls end with their component.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.hpp"

namespace mf {

class Component;
struct Time;

class InvokeScheduler {
public:
    explicit InvokeScheduler(const Time& time) : time_(time) {}

    // False (and a logged error) when the component's type has no method of that name.
    bool Invoke(Component& owner, std::string method, double delay);
    bool InvokeRepeating(Component& owner, std::string method, double delay, double rate);
    void Cancel(const Component& owner);
    void Cancel(const Component& owner, std::string_view method);
    bool IsInvoking(const Component& owner) const;
    bool IsInvoking(const Component& owner, std::string_view method) const;
    size_t PendingCount() const { return calls_.size(); }

    void Tick();

private:
    struct Call {
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        std::string method;
        double due = 0;
        double rate = -1;  // below zero: once
        uint64_t seq = 0;
        bool cancelled = false;
    };
    bool Schedule(Component& owner, std::string method, double delay, double rate);

    const Time& time_;
    std::vector<Call> calls_;
    uint64_t nextSeq_ = 1;
};

}  // namespace mf
