/*
 * Numbers objects from 1 upward and clears the shared handle on destruction; the handle itself
 * lives on while others hold it.
 */
#include "platform/core/Object.hpp"

#include <atomic>

namespace mf {

static std::atomic<uint64_t> g_nextInstanceId{1};

Object::Object() : handle_(std::make_shared<ObjectHandle>()) {
    handle_->target = this;
    handle_->instanceId = g_nextInstanceId.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() { handle_->target = nullptr; }

}  // namespace mf
