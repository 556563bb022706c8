#pragma once
// A checked weak handle to a scene object or component. It reads as null once its target has
// been destroyed (at the end of the frame in which Destroy was called), so code can ask
// "does the racer still exist" without keeping a dangling pointer across frames.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Object.hpp"

namespace mf {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->Handle() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    // The target, or nullptr once it has been destroyed.
    T* Get() const {
        if (!handle_ || !handle_->target) return nullptr;
        return static_cast<T*>(handle_->target);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }
    // True when the reference was set at some point, even if its target is gone now.
    bool WasAssigned() const { return handle_ != nullptr; }
    void Reset() { handle_.reset(); }

    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace mf
