#include "platform/render/TrailRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.hpp"

namespace mf {

MF_REGISTER_COMPONENT(TrailRenderer)

void TrailRenderer::Awake() {
    // Room for the points of `time` seconds at 60 frames a second (at most one a frame), so that
    // a trail in a race does not allocate as it grows; a faster frame rate may grow it once more.
    constexpr double FRAMES_A_SECOND = 60, MOST_POINTS = 1024;
    const double points = std::ceil(std::clamp(static_cast<double>(time), 0.0, MOST_POINTS) * FRAMES_A_SECOND) + 1;
    points_.reserve(static_cast<size_t>(std::min(points, MOST_POINTS)));
}

void TrailRenderer::LateUpdate() {
    const double now = Component::time().time;
    std::erase_if(points_, [&](const Point& p) { return now - p.born >= time; });
    if (!emitting) return;
    Vector3 here = transform().position();
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

}  // namespace mf
