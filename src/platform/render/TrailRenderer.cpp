#include "platform/render/TrailRenderer.hpp"

#include "platform/core/Time.hpp"

namespace mf {

MF_REGISTER_COMPONENT(TrailRenderer)

void TrailRenderer::LateUpdate() {
    const double now = Component::time().time;
    std::erase_if(points_, [&](const Point& p) { return now - p.born >= time; });
    if (!emitting) return;
    Vector3 here = transform().position();
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

}  // namespace mf
