#pragma once
// An editor-bound event: calls set in the editor data (target object, component type, method,
// optional argument) plus listeners added at run time. RemoveAllListeners removes only the
// run-time listeners; the editor-bound calls stay. Editor calls run first, in their order.
// EventOf<A> carries a value (a toggle's state, a slider's value); an editor call marked
// "dynamic" receives it, the others receive their own fixed argument.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ComponentType.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/SceneObject.hpp"

namespace mf {

struct PersistentCall {
    Ref<SceneObject> target;
    std::string component;
    std::string method;
    MethodArg arg;
    bool dynamic = false;  // receives the event's own value instead of `arg`
};

// Runs one editor-bound call; a missing target or method is a warning, not a crash.
void InvokePersistentCall(const PersistentCall& call, const MethodArg& value);

template <class... A>
class EventOf {
    static_assert(sizeof...(A) <= 1, "an event carries at most one value");

public:
    using Listener = std::function<void(A...)>;

    std::vector<PersistentCall> persistentCalls;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(A... args) const {
        MethodArg value = ToArg(args...);
        for (const auto& call : persistentCalls) InvokePersistentCall(call, value);
        // A copy: a listener may add or remove listeners while we call them.
        auto listeners = listeners_;
        for (const auto& l : listeners) l(args...);
    }

private:
    static MethodArg ToArg() { return {}; }
    template <class T>
    static MethodArg ToArg(const T& v) {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                      std::is_same_v<T, std::string>)
            return v;
        else
            return {};
    }

    std::vector<Listener> listeners_;
};

using Event = EventOf<>;

}  // namespace mf
