/*
 * Samples a curve by stepping a parameter by 1/div and summing, at each step, degree + 1
 * neighbouring control points scaled by their basis weights. Indices beyond the ends are clamped
 * for an open curve and wrapped for a cyclic one, while the weights use the index from before that
 * change.
 */
#include "util/CurveUtil.hpp"

#include <cmath>

#include "platform/core/Log.hpp"

namespace Orbel {

std::vector<mf::Vector3> CurveUtil::GenerateBSpline(const std::vector<mf::Vector3>& points, int div, int degree,
                                                    bool cyclic) {
    if (div < 1) {
        mf::Log::Warning("CurveUtil.GenerateBSpline: div must be at least 1, not " + std::to_string(div));
        return {};
    }
    // The extra sample is the closing end: 4 points with div 10 give 41 samples, with t from -0.5
    // to 3.5 when open and from 0 to 4 when cyclic. An empty list still gives one zero vector.
    const size_t count = points.size() * static_cast<size_t>(div) + 1;
    // The open curve is shifted by half a segment so that it starts and ends on its end points.
    const float offset = cyclic ? 0.0f : -0.5f;
    std::vector<mf::Vector3> curve(count);
    for (size_t i = 0; i < count; ++i) {
        float t = offset + static_cast<float>(i) / static_cast<float>(div);
        curve[i] = EvaluateSpline(points, t, degree, cyclic);
    }
    return curve;
}

mf::Vector3 CurveUtil::EvaluateSpline(const std::vector<mf::Vector3>& points, float t, int degree, bool cyclic) {
    const int m = degree + 1;
    const long long n = static_cast<long long>(points.size());
    if (m < 1 || n == 0) return mf::Vector3::Zero();
    // The first control point that can carry weight: for degree 2 and t = 1.2, ceil(1.2 - 1.5) is
    // 0, so points 0, 1 and 2 are blended with 0.045, 0.71 and 0.245.
    const long long first = static_cast<long long>(std::ceil(t - static_cast<float>(m) * 0.5f));
    mf::Vector3 sum;
    for (int j = 0; j < m; ++j) {
        long long index = first + j;
        float weight = CalculateBasisWeight(static_cast<float>(index), t, degree);
        if (cyclic) {
            index %= n;
            // The remainder keeps the sign of the index: -1 % 4 is -1, and adding 4 gives 3.
            if (index < 0) index += n;
        } else if (index < 0) {
            // At t = -0.5 with degree 2, indices -2, -1 and 0 all become 0, and their weights 0,
            // 0.5 and 0.5 put the curve on the first point.
            index = 0;
        } else if (index >= n) {
            index = n - 1;
        }
        sum += points[static_cast<size_t>(index)] * weight;
    }
    return sum;
}

float CurveUtil::CalculateBasisWeight(float basisT, float t, int degree) {
    switch (degree) {
        case 1: return CalculateBasisWeight1(basisT, t);
        case 2: return CalculateBasisWeight2(basisT, t);
        default: return 0;
    }
}

// A tent that is 1 at basisT and falls to 0 one unit away on either side.
float CurveUtil::CalculateBasisWeight1(float basisT, float t) {
    if (t < basisT - 1) return 0;
    if (t < basisT) return t - basisT + 1;
    if (t < basisT + 1) return 1 - (t - basisT);
    return 0;
}

// Three parabolic pieces that peak at 0.75 in the centre, meet at 0.5 half a unit away and reach 0
// at 1.5 units.
float CurveUtil::CalculateBasisWeight2(float basisT, float t) {
    if (static_cast<double>(basisT) - 1.5 > static_cast<double>(t)) return 0;
    if (t < basisT - 0.5f) {
        float d = t - (basisT - 1.5f);
        return 0.5f * d * d;
    }
    if (t < basisT + 0.5f) {
        float d = t - basisT;
        return 0.75f - d * d;
    }
    if (t < basisT + 1.5f) {
        float d = t - (basisT + 1.5f);
        return 0.5f * d * d;
    }
    return 0;
}

}  // namespace Orbel
