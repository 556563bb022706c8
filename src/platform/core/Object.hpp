#pragma once
// The base of everything a Ref<T> can point at: scene objects and components. Each object has
// a handle shared with its Refs; destroying the object clears the handle, so Refs read null.
#include <cstdint>
#include <memory>

namespace mf {

class Object;

struct ObjectHandle {
    Object* target = nullptr;
    uint64_t instanceId = 0;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return handle_->instanceId; }
    const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }

private:
    std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace mf
