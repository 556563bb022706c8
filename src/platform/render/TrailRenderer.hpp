#pragma once
// A trail behind a moving object, kept as the points it has left: while `emitting`, late in
// every frame the object's position is added when it has moved at least `minVertexDistance`
// from the last point; points older than `time` seconds of game time fade out and are dropped,
// emitting or not. Clear drops them all.
#include <vector>

#include "platform/assets/Registration.hpp"

namespace mf {

class TrailRenderer : public Component {
    MF_COMPONENT(TrailRenderer)
public:
    float time = 5;
    float minVertexDistance = 0.1f;
    float width = 1;
    bool emitting = true;

    struct Point {
        Vector3 position;
        double born;  // game time
    };
    const std::vector<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    void Clear() { points_.clear(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override { points_.clear(); }

    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("minVertexDistance", minVertexDistance);
        v("width", width);
        v("emitting", emitting);
    }

private:
    std::vector<Point> points_;
};

}  // namespace mf
